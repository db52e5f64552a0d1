#pragma once

#include "net/NetworkAddressControl.h"

namespace net_test {

// Nothing in these tests announces anywhere but on loopback, whatever a test forgets to set.
inline const bool kLoopbackDiscovery = [] {
    NetworkAddressControl::defaultSettings().broadcastAddress = "127.0.0.1";
    return true;
}();

}  // namespace net_test
