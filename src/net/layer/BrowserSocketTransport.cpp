/*
 * Carries messages over a browser WebSocket as a single connection with id 1. Browser callbacks
 * turn what happens into events in a queue, which Service hands to the caller in order. Outgoing
 * messages gather in one packet that Flush sends, and Flush also carries out a requested
 * disconnect. A lost, refused or finished link goes through Close, which reports Disconnected at
 * most once.
 */
#include "net/layer/BrowserSocketTransport.h"

#include <emscripten/websocket.h>

#include <iostream>

#include "net/layer/WebSocketTransport.h"

namespace netlayer {

namespace {

constexpr std::uint64_t kHeaderBytes = 6 + 40;

BrowserSocketTransport* Of(void* user) {
    return static_cast<BrowserSocketTransport*>(user);
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    Of(user)->Opened();
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user) {
    Of(user)->Received(event->data, event->numBytes, event->isText);
    return EM_TRUE;
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
    Of(user)->Closed();
    return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    // A close always follows an error; it is what ends the link.
    (void)user;
    return EM_TRUE;
}

}  // namespace

std::unique_ptr<BrowserSocketTransport> BrowserSocketTransport::Connect(const std::string& url,
                                                                        std::ostream* log) {
    std::unique_ptr<BrowserSocketTransport> transport(new BrowserSocketTransport(log));
    if (!emscripten_websocket_is_supported()) {
        transport->log() << "netlayer: this browser has no WebSocket\n";
        return nullptr;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = WebSocketTransport::kProtocol;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        transport->log() << "netlayer: no WebSocket to " << url << '\n';
        return nullptr;
    }
    transport->socket_ = socket;
    // The callbacks keep this raw pointer; it stays good when the unique_ptr is moved out to the
    // caller, since the object itself does not move.
    BrowserSocketTransport* self = transport.get();
    emscripten_websocket_set_onopen_callback(socket, self, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, self, OnMessage);
    emscripten_websocket_set_onclose_callback(socket, self, OnClose);
    emscripten_websocket_set_onerror_callback(socket, self, OnError);
    return transport;
}

BrowserSocketTransport::~BrowserSocketTransport() {
    if (socket_ > 0) {
        // 1000 is WebSocket's code for a normal closure. The socket is given up here because its
        // callbacks point at this object.
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
    }
}

std::ostream& BrowserSocketTransport::log() const {
    return log_ ? *log_ : std::cerr;
}

void BrowserSocketTransport::Opened() {
    if (gone_) return;
    open_ = true;
    arrived_.push_back({TransportEvent::Type::Connected, 1, {}});
}

void BrowserSocketTransport::Received(const std::uint8_t* data, std::uint32_t size, bool text) {
    if (!open_ || gone_) return;
    // Unpacked aside first, so that a packet found bad part way through adds none of its messages
    // to the queue.
    std::vector<TransportEvent> events;
    if (text || size > kMaxPacketBytes ||
        !LinkPacket::Unpack(std::span<const std::uint8_t>(data, size), 1, events)) {
        // Not a packet of this link's: the rest of what the server sent is lost, so the link goes.
        log() << "netlayer: a malformed packet from the server\n";
        Close();
        return;
    }
    for (TransportEvent& event : events)
        arrived_.push_back(std::move(event));
}

void BrowserSocketTransport::Closed() {
    Close();
}

void BrowserSocketTransport::Close() {
    // Closing the socket below brings the browser's own close callback later, which comes back
    // here; the flag, set first, keeps it from queuing a second Disconnected.
    if (gone_) return;
    gone_ = true;
    open_ = false;
    arrived_.push_back({TransportEvent::Type::Disconnected, 1, {}});
    if (socket_ > 0) emscripten_websocket_close(socket_, 1000, "");
}

bool BrowserSocketTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    // Nothing is queued before the link opens, so a caller has to wait for Connected; after
    // Disconnect new messages are refused while those already pending still go.
    if (connection != 1 || !open_ || closing_) return false;
    // A frame's packet stays within the server's limit: what would pass it goes in one before.
    if (pending_.sizeWith(message.size()) > kMaxPacketBytes) Flush();
    return pending_.Add(message);
}

void BrowserSocketTransport::Disconnect(ConnectionId connection) {
    if (connection == 1) closing_ = true;
}

void BrowserSocketTransport::Service(std::vector<TransportEvent>& events) {
    while (!arrived_.empty()) {
        events.push_back(std::move(arrived_.front()));
        arrived_.pop_front();
    }
}

void BrowserSocketTransport::Flush() {
    if (open_ && !pending_.empty()) {
        pending_.Take(packet_);
        const std::span<const std::uint8_t> bytes = packet_.bytes();
        // Counts bytes handed to the browser by earlier sends and not yet passed to the network;
        // this packet is not among them.
        unsigned long long waiting = 0;
        emscripten_websocket_get_buffered_amount(socket_, &waiting);
        // A server that stopped reading: the link goes rather than hold ever more.
        if (waiting > kMaxWaitingBytes ||
            emscripten_websocket_send_binary(socket_, const_cast<std::uint8_t*>(bytes.data()),
                                             std::uint32_t(bytes.size())) !=
                EMSCRIPTEN_RESULT_SUCCESS) {
            log() << "netlayer: the WebSocket took no more; disconnecting\n";
            Close();
            return;
        }
        ++sent_.packets;
        // A 100-byte packet counts as 146 bytes on the wire.
        sent_.bytes += bytes.size() + kHeaderBytes;
    }
    // Runs after the send, so the last messages are handed over before the close. A Disconnect
    // asked for while still connecting waits here until the link has opened.
    if (closing_ && open_) Close();
}

}  // namespace netlayer
