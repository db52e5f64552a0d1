#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "net/layer/Transport.h"

namespace netlayer {

// The transport over WebSocket (libwebsockets), for the devices that have no UDP: a browser's
// page. The same messages as the ENet link, each frame's messages to a peer as one binary
// WebSocket message (a LinkPacket), sent by Flush. Every call happens on the main thread and
// none waits: Service polls the sockets without blocking.
//
// The server also serves the page on the same TCP port: GET of the files of `site` as they were
// when it started (nothing else: no listing, no other method, no path outside it), the
// WebSocket upgrade on `kPath` only. A plain GET of `kPath` answers 200: a page asks so whether
// a host of the battle served it.
class WebSocketTransport final : public Transport {
public:
    // Where the WebSocket link is upgraded, and its subprotocol.
    static constexpr const char* kPath = "/link";
    static constexpr const char* kProtocol = "tessilo";

    struct Settings {
        // Connections at once, the page's and the link's together; one more is closed at once.
        std::size_t connectionLimit = 8;
        // A connection that has not become a link this long after it opened is closed.
        int idleSeconds = 10;
        // A link that answers nothing for this long (the link pings it) is dropped.
        int silentSeconds = 10;
        // The page's files (empty: the link alone, every GET refused).
        std::filesystem::path site;
        std::ostream* log = nullptr;
    };

    // A server on `port` of `bindAddress` ("0.0.0.0" every interface, "127.0.0.1" here); port 0
    // takes a free one (port() says which). Null when it cannot listen.
    static std::unique_ptr<WebSocketTransport> Listen(const std::string& bindAddress,
                                                      std::uint16_t port, Settings settings);
    // A client of the link at `address`:`port`; its connection (id 1) reports Connected, or
    // Disconnected when the server can't be reached.
    static std::unique_ptr<WebSocketTransport> Connect(const std::string& address,
                                                       std::uint16_t port, Settings settings);

    ~WebSocketTransport() override;

    bool Send(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(ConnectionId connection) override;
    void Service(std::vector<TransportEvent>& events) override;
    void Flush() override;
    // The link's WebSocket messages, and their bytes with WebSocket's, TCP's and IP's headers.
    WireCounts wireSent() const override;

    std::uint16_t port() const;

    struct Impl;

private:
    explicit WebSocketTransport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace netlayer
