/*
 * Forwards each call to the inner transport and adds what was sent to a shared Counts, which stays
 * readable after the meter is gone.
 */
#include "app/TransportMeter.h"

#include <utility>

TransportMeter::TransportMeter(std::unique_ptr<netlayer::Transport> inner,
                               std::shared_ptr<Counts> counts)
    : inner_(std::move(inner)), counts_(std::move(counts)) {}

bool TransportMeter::Send(netlayer::ConnectionId connection,
                          std::span<const std::uint8_t> message) {
    const bool sent = inner_->Send(connection, message);
    if (sent) {
        // A message the inner transport refuses is not counted.
        ++counts_->messages;
        counts_->bytes += message.size();
    }
    return sent;
}

void TransportMeter::Disconnect(netlayer::ConnectionId connection) {
    inner_->Disconnect(connection);
}

void TransportMeter::Service(std::vector<netlayer::TransportEvent>& events) {
    inner_->Service(events);
    CountWire();
}

void TransportMeter::Flush() {
    inner_->Flush();
    CountWire();
}

void TransportMeter::CountWire() {
    const WireCounts now = inner_->wireSent();
    // Only the growth since the last look is added: totals of 10, then 14 packets add 4.
    counts_->wirePackets += now.packets - counted_.packets;
    counts_->wireBytes += now.bytes - counted_.bytes;
    counted_ = now;
}
