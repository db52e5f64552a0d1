#pragma once

#include <cstdint>
#include <memory>

#include "net/layer/Transport.h"

// A transport that counts what this device sends through another one (message bytes as the
// layer hands them over, without the link's own headers), for the program's network report.
class TransportMeter final : public netlayer::Transport {
public:
    struct Counts {
        std::uint64_t messages = 0;
        std::uint64_t bytes = 0;
    };

    TransportMeter(std::unique_ptr<netlayer::Transport> inner, std::shared_ptr<Counts> counts);

    bool Send(netlayer::ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(netlayer::ConnectionId connection) override;
    void Service(std::vector<netlayer::TransportEvent>& events) override;

private:
    std::unique_ptr<netlayer::Transport> inner_;
    std::shared_ptr<Counts> counts_;
};
