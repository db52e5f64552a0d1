#pragma once

#include <cstdlib>

namespace net_test {

// Nothing in these tests announces anywhere but on loopback, whatever a test forgets to set:
// every engine's discovery starts from the environment.
inline const bool kLoopbackDiscovery = [] {
    setenv("TESSILO_BROADCAST_ADDRESS", "127.0.0.1", 1);
    return true;
}();

}  // namespace net_test
