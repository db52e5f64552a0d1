#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "net/layer/MessageDeclaration.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetWriter.h"

// The layer's own messages, each declared once: the lobby's (told apart by their kind; their
// header's message id is 0) and the server's notices.
namespace netlayer {

// Text of the notice that refuses a connection to a full room.
inline constexpr std::string_view kRoomFullNotice = "room full";

namespace layer_messages {

// Owner -> server, on a lobby record: its player is (or is no more) ready to begin.
inline constexpr auto lobbyReady =
    DeclareLayerMessage<MessageKind::LobbyReady>("LobbyReady", args::Bool{"ready"});
// Server -> client: load this scene.
inline constexpr auto sceneChange =
    DeclareLayerMessage<MessageKind::SceneChange>("SceneChange", args::Text{"scene", 1});
// Client -> server: the ordered scene has loaded.
inline constexpr auto sceneLoaded =
    DeclareLayerMessage<MessageKind::SceneLoaded>("SceneLoaded", args::Text{"scene"});
// Server -> client, before it closes the connection: why. The header carries the text's id.
inline constexpr auto notice =
    DeclareLayerMessage<MessageKind::Notice>("Notice", args::Text{"text"});

// Every declaration above, for what walks them all.
inline constexpr auto all = std::tie(lobbyReady, sceneChange, sceneLoaded, notice);

// A whole message of one of the lobby's kinds about no object: header and arguments; none when
// the declaration refuses the arguments.
template <MessageKind Kind, typename... Args>
std::optional<NetWriter> LobbyMessage(const MessageDeclaration<Kind, Args...>& declaration,
                                      const typename Args::Value&... values) {
    NetWriter message;
    MessageHeader{Kind, 0, kNoNetId}.Write(message);
    if (!declaration.Write(message, values...)) return std::nullopt;
    return message;
}

// A whole notice message: header and text.
inline NetWriter NoticeMessage(std::string_view text) {
    NetWriter message;
    MessageHeader{MessageKind::Notice, MessageIdOf(text), kNoNetId}.Write(message);
    notice.Write(message, std::string(text));
    return message;
}

}  // namespace layer_messages
}  // namespace netlayer
