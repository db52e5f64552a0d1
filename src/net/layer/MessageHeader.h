#pragma once

#include <cstdint>

#include "net/layer/NetLimits.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

namespace netlayer {

enum class MessageKind : std::uint8_t {
    Command = 1,      // owner -> server, on one object
    RemoteCall = 2,   // server -> every client, on one object
    Spawn = 3,        // server -> client: make (or match) an object, with its full state
    State = 4,        // server -> client: an object's change update
    Despawn = 5,      // server -> client: the object is gone
    LobbyReady = 6,   // owner -> server: the lobby record's player is ready to begin
    SceneChange = 7,  // server -> client: load the named scene
    SceneLoaded = 8,  // client -> server: the ordered scene is loaded
    Notice = 9,       // server -> client: a notice (messageId says which), then disconnect
};

inline constexpr std::uint8_t kLastMessageKind = static_cast<std::uint8_t>(MessageKind::Notice);

// The layer's header in front of every message: kind (one byte), message id and object network
// id (packed). The id is the message name's hash for commands and remote calls, 0 otherwise.
struct MessageHeader final {
    MessageKind kind = MessageKind::Command;
    std::uint32_t messageId = 0;
    NetId netId = kNoNetId;

    void Write(NetWriter& writer) const;
    // False (and the reader failed) for a truncated header or an unknown kind.
    static bool Read(NetReader& reader, MessageHeader& header);
};

}  // namespace netlayer
