#include "net/layer/NetworkObject.h"

#include <iostream>

#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetworkClient.h"
#include "net/layer/NetworkServer.h"

namespace netlayer {

// The client's maps hold plain pointers, so an object that did not take itself out would leave a
// dangling one behind. The scene registry is told only when no client is set.
NetworkObject::~NetworkObject() {
    if (client_ || sceneRegistry_) (client_ ? client_ : sceneRegistry_)->Forget(*this);
    if (server_) server_->Forget(*this);
}

std::ostream& NetworkObject::log() const {
    if (server_) return server_->log();
    if (client_) return client_->log();
    return std::cerr;
}

bool NetworkObject::ownedByHost() const {
    return server_ && owner_ != kNoConnection && server_->IsLocal(owner_);
}

// Does nothing without a server or an owner, as there is no connection to charge.
void NetworkObject::ReportOffence(std::string_view what) {
    if (server_ && owner_ != kNoConnection) server_->Offence(owner_, what);
}

// The default writes no bytes and answers true for the initial state only. An override's fields
// must be read back by OnDeserialize in the same order.
bool NetworkObject::OnSerialize(NetWriter&, bool initialState) {
    return initialState;
}

void NetworkObject::OnDeserialize(NetReader&, bool) {}

// SendRemoteCall tests both, so one left set would send the state again ahead of the next call.
void NetworkObject::ClearAllDirtyBits() {
    dirtyBits_ = 0;
    layerDirty_ = false;
}

// Commands and remote calls share names_, so two different names with one id clash even across the
// two tables; the first keeps the id. The same name registered again replaces its handler.
void NetworkObject::Register(std::map<std::uint32_t, Handler>& table, std::string_view what,
                             std::string_view name, Handler handler) {
    std::uint32_t id = MessageIdOf(name);
    auto named = names_.find(id);
    if (named != names_.end() && named->second != name) {
        log() << "netlayer: " << what << " " << name << " has the id of " << named->second
              << "; rename one\n";
        return;
    }
    names_[id] = std::string(name);
    table[id] = std::move(handler);
}

void NetworkObject::RegisterCommand(std::string_view name, Handler handler) {
    Register(commands_, "command", name, std::move(handler));
}

void NetworkObject::RegisterRemoteCall(std::string_view name, Handler handler) {
    Register(remoteCalls_, "remote call", name, std::move(handler));
}

// False for an unknown id, for a handler that refuses, and for arguments that are too short or
// leave bytes unread.
bool NetworkObject::Dispatch(const std::map<std::uint32_t, Handler>& table, std::uint32_t messageId,
                             NetReader& reader) {
    auto it = table.find(messageId);
    if (it == table.end()) return false;
    // The handler may despawn or destroy this object: run a copy.
    Handler handler = it->second;
    return handler(reader) && reader.AtEndWithoutFailure();
}

// Returns false so that a sender can log and fail in one statement.
bool NetworkObject::RefuseToSend(std::string_view what, std::string_view name) const {
    log() << "netlayer: " << what << " " << name
          << " raised with arguments its declaration refuses; not sent\n";
    return false;
}

bool NetworkObject::SendCommand(std::string_view name, const NetWriter& arguments) {
    if (!client_) {
        log() << "netlayer: command " << name << " raised where no client runs; not sent\n";
        return false;
    }
    if (!authority_) {
        log() << "netlayer: command " << name << " raised on object " << netId_
              << ", which this client does not own; not sent\n";
        return false;
    }
    NetWriter message;
    // Only the id of the name travels, so both ends must register the same spelling.
    MessageHeader{MessageKind::Command, MessageIdOf(name), netId_}.Write(message);
    message.WriteBytes(arguments.bytes());
    return client_->SendToServer(message.bytes());
}

bool NetworkObject::SendLayerMessage(MessageKind kind, const NetWriter& payload) {
    if (!client_ || !authority_) {
        log() << "netlayer: lobby message raised on object " << netId_
              << " where this device's client does not own it; not sent\n";
        return false;
    }
    NetWriter message;
    // The message id is 0: the lobby tells its messages apart by kind and finds the record by net
    // id.
    MessageHeader{kind, 0, netId_}.Write(message);
    message.WriteBytes(payload.bytes());
    return client_->SendToServer(message.bytes());
}

std::optional<NetWriter> NetworkObject::RemoteCallMessage(std::string_view name,
                                                          const NetWriter& arguments) {
    if (!server_) {
        log() << "netlayer: remote call " << name << " raised where no server runs; not sent\n";
        return std::nullopt;
    }
    // A field set before the call travels ahead of it: a client that acts on the call (a
    // board reading its list of blocks) must not meet the state of a frame or a packet before.
    if (dirtyBits_ != 0 || layerDirty_) server_->SendStateUpdate(*this);
    NetWriter message;
    MessageHeader{MessageKind::RemoteCall, MessageIdOf(name), netId_}.Write(message);
    message.WriteBytes(arguments.bytes());
    return message;
}

bool NetworkObject::SendRemoteCall(std::string_view name, const NetWriter& arguments) {
    const std::optional<NetWriter> message = RemoteCallMessage(name, arguments);
    if (!message) return false;
    server_->SendToObservers(*this, message->bytes(), true);
    return true;
}

bool NetworkObject::SendRemoteCallTo(ConnectionId connection, std::string_view name,
                                     const NetWriter& arguments) {
    const std::optional<NetWriter> message = RemoteCallMessage(name, arguments);
    return message && server_->SendToObserver(*this, connection, message->bytes());
}

}  // namespace netlayer
