#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/layer/MessageDeclaration.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/NetLimits.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

namespace netlayer {

class NetworkClient;
class NetworkServer;

// An object that exists on the server and on every client: it has a network id, a type name
// (what a client's factory makes of it), an owning connection, commands (owner -> server),
// remote calls (server -> every client, the host's own included) and a synchronised state that
// the object writes itself: the full state when it is first shown, then change updates while
// something is dirty. On the host one instance is both the server's and the local client's.
class NetworkObject {
public:
    // Reads a message's arguments and acts; false when they are malformed (nothing may have
    // acted then: decode every argument first).
    using Handler = std::function<bool(NetReader&)>;

    NetworkObject() = default;
    NetworkObject(const NetworkObject&) = delete;
    NetworkObject& operator=(const NetworkObject&) = delete;
    // Leaves the server (which tells the clients it is gone) and the client.
    virtual ~NetworkObject();

    NetId netId() const { return netId_; }
    const std::string& typeName() const { return typeName_; }
    // On the server: the connection that owns the object (kNoConnection: the server's own).
    ConnectionId ownerConnection() const { return owner_; }
    bool isServer() const { return server_ != nullptr; }
    bool isClient() const { return client_ != nullptr; }
    // On a client: this client owns the object and may raise its commands.
    bool hasAuthority() const { return authority_; }
    // On the server: the owner is the host's own client, this program.
    bool ownedByHost() const;

    // --- synchronised state ---
    // Writes the full state (initialState) or a change update; answers whether the update
    // carries a change. An update is sent only when it does.
    virtual bool OnSerialize(NetWriter& writer, bool initialState);
    // Reads what OnSerialize wrote; a reader that failed or has bytes left marks the message
    // malformed.
    virtual void OnDeserialize(NetReader& reader, bool initialState);
    std::uint32_t syncVarDirtyBits() const { return dirtyBits_; }
    void SetDirtyBit(std::uint32_t bits) { dirtyBits_ |= bits; }
    void ClearAllDirtyBits();

    // --- messages ---
    // Registers the handler of a declared command or remote call: `handle` gets the decoded,
    // checked arguments (see MessageDeclaration and DecodingHandler). Register the same
    // declarations on every device.
    template <typename... Args, typename Handle>
    void RegisterCommand(const CommandDeclaration<Args...>& declaration, Handle handle) {
        RegisterCommand(declaration.name(), DecodingHandler(declaration, std::move(handle)));
    }
    template <typename... Args, typename Handle>
    void RegisterRemoteCall(const RemoteCallDeclaration<Args...>& declaration, Handle handle) {
        RegisterRemoteCall(declaration.name(), DecodingHandler(declaration, std::move(handle)));
    }
    // Sends a declared command or remote call with its arguments. Arguments its declaration
    // refuses are logged and not sent.
    template <typename... Args>
    bool SendCommand(const CommandDeclaration<Args...>& declaration,
                     const typename Args::Value&... values) {
        NetWriter arguments;
        if (!declaration.Write(arguments, values...))
            return RefuseToSend("command", declaration.name());
        return SendCommand(declaration.name(), arguments);
    }
    template <typename... Args>
    bool SendRemoteCall(const RemoteCallDeclaration<Args...>& declaration,
                        const typename Args::Value&... values) {
        NetWriter arguments;
        if (!declaration.Write(arguments, values...))
            return RefuseToSend("remote call", declaration.name());
        return SendRemoteCall(declaration.name(), arguments);
    }

    // The same by name, with a handler that reads the arguments itself and arguments written
    // by the caller.
    void RegisterCommand(std::string_view name, Handler handler);
    void RegisterRemoteCall(std::string_view name, Handler handler);
    // Sends a command to the server; only the owning client may. On the host the server part
    // runs at once. Raised where no client runs, it logs an error and sends nothing.
    bool SendCommand(std::string_view name, const NetWriter& arguments = NetWriter());
    // Sends a remote call to every client that has the object, the host's own included, which
    // runs it a frame later like the others. The object's dirty fields go ahead of it, so that
    // every client meets the call with the state the server had. Raised where no server runs,
    // it logs an error and sends nothing.
    bool SendRemoteCall(std::string_view name, const NetWriter& arguments = NetWriter());
    // The same to one client only, if it has the object (what concerns that device alone).
    bool SendRemoteCallTo(ConnectionId connection, std::string_view name,
                          const NetWriter& arguments = NetWriter());

    // --- life on the network ---
    virtual void OnStartServer() {}
    virtual void OnStartClient() {}
    virtual void OnStartAuthority() {}
    // The object has left the network on this device (despawned, or the connection is gone).
    // The layer holds it no more; the game may destroy it.
    virtual void OnNetworkDestroy() {}

protected:
    // The layer's own parts of an object's state (the lobby record's slot and ready flag) are
    // dirty apart from the game's mask, which stays the game's.
    void SetLayerDirty() { layerDirty_ = true; }
    bool layerDirty() const { return layerDirty_; }
    std::ostream& log() const;
    // On the server: counts an offence against the owner for a command that decoded well but
    // that the game refuses after all, later than its handler (the handler's false counts one
    // at once).
    void ReportOffence(std::string_view what);
    // Sends one of the layer's own messages about this object to the server (the lobby's ready
    // message); only the owning client may.
    bool SendLayerMessage(MessageKind kind, const NetWriter& payload);

private:
    friend class NetworkClient;
    friend class NetworkServer;

    // Runs the handler of `messageId` from `table`; false when there is none or it failed.
    bool Dispatch(const std::map<std::uint32_t, Handler>& table, std::uint32_t messageId,
                  NetReader& reader);
    void Register(std::map<std::uint32_t, Handler>& table, std::string_view what,
                  std::string_view name, Handler handler);
    bool RefuseToSend(std::string_view what, std::string_view name) const;
    // A remote call's whole message, the object's dirty state sent ahead of it; none (and
    // logged) where no server runs.
    std::optional<NetWriter> RemoteCallMessage(std::string_view name, const NetWriter& arguments);

    NetId netId_ = kNoNetId;
    std::string typeName_;
    std::string sceneKey_;  // set for objects that every device's scene holds already
    ConnectionId owner_ = kNoConnection;
    bool authority_ = false;
    NetworkServer* server_ = nullptr;
    NetworkClient* client_ = nullptr;
    NetworkClient* sceneRegistry_ = nullptr;  // registered as a scene object, not yet shown
    std::uint32_t dirtyBits_ = 0;
    bool layerDirty_ = false;
    std::map<std::uint32_t, Handler> commands_;
    std::map<std::uint32_t, Handler> remoteCalls_;
    std::map<std::uint32_t, std::string> names_;
};

}  // namespace netlayer
