#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/layer/MessageHeader.h"
#include "net/layer/NetLimits.h"
#include "net/layer/Transport.h"

namespace netlayer {

class NetworkObject;
class NetworkServer;

// A client: one connection to a server, over a transport or, for the host's own client, in
// memory to the server of the same process. What the server sends is handed over in order: by
// Service from the transport; for the host's own client by Service and by Flush, each handing
// over what the server had sent before it was called (so the frame's network step ends with the
// host's own client having heard what its server raised in the frame, as a joiner on a fast link
// hears it at the start of its next frame).
class NetworkClient final {
public:
    struct Settings {
        FrameClock clock;
        std::ostream* log = nullptr;  // default std::cerr
        int offenceLimit = 16;
    };
    // Makes the object of a spawned type; the game keeps it and destroys it when told
    // OnNetworkDestroy. nullptr refuses the spawn.
    using Factory = std::function<NetworkObject*()>;

    NetworkClient(std::unique_ptr<Transport> transport, Settings settings);
    // The host's own client of `server`.
    NetworkClient(NetworkServer& server, Settings settings);
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;
    ~NetworkClient();

    void Service();
    // The end of the frame's network step: the host's own client hears what its server sent
    // since the last Service; a remote client's transport sends what was queued.
    void Flush();
    bool isConnected() const { return connected_; }
    bool isLocal() const { return local_; }
    // Bad messages heard from the server so far.
    int offences() const { return offences_; }
    // Closes the connection by choice: onDisconnected is not called.
    void Disconnect();

    void RegisterFactory(std::string typeName, Factory factory);
    // An object of this device's scene that the server shows under `key`.
    void RegisterSceneObject(std::string key, NetworkObject& object);
    NetworkObject* Find(NetId id) const;
    std::vector<NetworkObject*> objects() const;

    // Sends a message to the server (for the lobby); the host's is handled at once.
    bool SendToServer(std::span<const std::uint8_t> message);

    std::function<void()> onConnected;
    // The connection is gone (or could not be made), not by this client's choice.
    std::function<void()> onDisconnected;
    // A notice from the server (kRoomFullNotice), which closes the connection after it.
    std::function<void(std::uint32_t noticeId, const std::string& text)> onNotice;
    // Layer messages the client does not handle itself (the lobby's); false when malformed.
    std::function<bool(const MessageHeader&, NetReader&)> onLayerMessage;

    std::ostream& log() const;
    std::int64_t now() const { return settings_.clock ? settings_.clock() : 0; }

private:
    friend class NetworkObject;
    friend class NetworkServer;

    void DeliverLocal(TransportEvent event);
    // The host's own client: hands over what its server had sent when this was called.
    void HearLocal();
    void ServerGone();
    void OnEvent(TransportEvent& event);
    void HandleMessage(std::span<const std::uint8_t> message);
    void HandleSpawn(const MessageHeader& header, NetReader& reader);
    bool Attach(NetworkObject& object, NetId id, const std::string& name, bool owned, bool isScene,
                std::span<const std::uint8_t> state);
    void Offence(std::string_view what);
    void Close(bool notify);
    void LeaveAll();
    void Forget(NetworkObject& object);

    Settings settings_;
    std::unique_ptr<Transport> transport_;
    NetworkServer* server_ = nullptr;
    bool local_ = false;
    bool connected_ = false;
    bool closed_ = false;
    int offences_ = 0;
    std::deque<TransportEvent> inbox_;  // the host's own client
    std::vector<TransportEvent> events_;
    std::map<NetId, NetworkObject*> objects_;
    std::map<NetId, NetworkObject*> leaving_;
    std::map<std::string, Factory> factories_;
    std::map<std::string, NetworkObject*> sceneObjects_;
    std::map<std::string, std::pair<NetId, std::vector<std::uint8_t>>> pendingScene_;
};

}  // namespace netlayer
