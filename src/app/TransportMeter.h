#pragma once

#include <cstdint>
#include <memory>

#include "net/layer/Transport.h"

// A transport that counts what this device sends through another one, for the program's
// network report: message bytes as the layer hands them over, and the datagrams and bytes that
// went onto the wire for them (headers and acknowledgements included), as the link counts them.
class TransportMeter final : public netlayer::Transport {
public:
    struct Counts {
        std::uint64_t messages = 0;
        std::uint64_t bytes = 0;
        std::uint64_t wirePackets = 0;
        std::uint64_t wireBytes = 0;
    };

    TransportMeter(std::unique_ptr<netlayer::Transport> inner, std::shared_ptr<Counts> counts);

    bool Send(netlayer::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(netlayer::ConnectionId connection) override;
    void Service(std::vector<netlayer::TransportEvent>& events) override;
    void Flush() override;
    WireCounts wireSent() const override { return inner_->wireSent(); }

private:
    // Adds what went onto the wire since the last look (a run may use several links).
    void CountWire();

    std::unique_ptr<netlayer::Transport> inner_;
    std::shared_ptr<Counts> counts_;
    WireCounts counted_;
};
