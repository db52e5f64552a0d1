#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "net/layer/LinkPacket.h"
#include "net/layer/Transport.h"

namespace netlayer {

// The client side of the WebSocket link in a browser's page, on the browser's own WebSocket
// (emscripten's API): a page cannot send UDP. It speaks what WebSocketTransport's server
// speaks: each frame's messages as one binary WebSocket message, sent by Flush. The browser
// calls back between frames; what it reported is handed over by the next Service.
class BrowserSocketTransport final : public Transport {
public:
    // A client of the link at `url` ("ws://host:port/link"); its connection (id 1) reports
    // Connected, or Disconnected when the server can't be reached or closes.
    static std::unique_ptr<BrowserSocketTransport> Connect(const std::string& url,
                                                           std::ostream* log = nullptr);

    ~BrowserSocketTransport() override;

    bool Send(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(ConnectionId connection) override;
    void Service(std::vector<TransportEvent>& events) override;
    void Flush() override;
    // The link's WebSocket messages, with WebSocket's (6 bytes from a client), TCP's and IP's
    // headers (40) each.
    WireCounts wireSent() const override { return sent_; }

    // Called back by the browser.
    void Opened();
    void Received(const std::uint8_t* data, std::uint32_t size, bool text);
    void Closed();

private:
    explicit BrowserSocketTransport(std::ostream* log) : log_(log) {}
    std::ostream& log() const;
    void Close();

    int socket_ = 0;
    std::ostream* log_ = nullptr;
    std::deque<TransportEvent> arrived_;
    LinkPacket pending_;
    NetWriter packet_;
    bool open_ = false;
    bool closing_ = false;  // Disconnect asked for: it goes once what is queued has gone
    bool gone_ = false;     // Disconnected reported (or about to be)
    WireCounts sent_;
};

}  // namespace netlayer
