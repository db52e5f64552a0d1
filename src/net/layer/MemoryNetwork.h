#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/layer/NetLimits.h"
#include "net/layer/Transport.h"

namespace netlayer {

// Links endpoints inside one process, without sockets, deterministically: a message sent while
// the receiver is in its frame f is handed over by the receiver's first Service in a frame after
// f, in the order sent. Two engines in one test play a match through it, and so do the
// tests of everything above the transport.
class MemoryNetwork final {
public:
    MemoryNetwork();
    ~MemoryNetwork();

    // A server endpoint on `port`; nullptr when the port is taken.
    std::unique_ptr<Transport> Listen(std::uint16_t port, FrameClock clock);
    // A client endpoint; its connection (id 1) reports Connected, or Disconnected when nobody
    // listens on `port`, a frame later.
    std::unique_ptr<Transport> Connect(std::uint16_t port, FrameClock clock);
    // Holds every message back by the frames `extra` answers, on top of the one frame; the
    // order stays, as on a reliable channel, so a late message also holds back those behind it.
    // Null: no extra delay.
    void SetExtraDelay(std::function<int()> extra);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace netlayer
