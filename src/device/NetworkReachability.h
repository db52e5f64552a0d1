#pragma once

struct ifaddrs;

// Whether this machine could reach a network, judged from its own interfaces alone: no packet
// is sent to find out.
class NetworkReachability final {
public:
    // An interface other than loopback is up and running with an IPv4 address, or an IPv6
    // address that is not link-local (link-local alone reaches no network).
    static bool AnyInterfaceUp();
    static bool AnyInterfaceUp(const ifaddrs* interfaces);
};
