/*
 * Decides whether a network is within reach by walking the system's list of interfaces. The first
 * usable address ends the walk, and a failed listing counts as no network.
 */
#include "device/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool NetworkReachability::AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    const bool up = AnyInterfaceUp(list);
    freeifaddrs(list);
    return up;
}

bool NetworkReachability::AnyInterfaceUp(const ifaddrs* interfaces) {
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
        // An interface can be listed without an address, and the family checks below would then
        // read through null.
        if (i->ifa_addr == nullptr) continue;
        if (i->ifa_addr->sa_family == AF_INET) return true;
        if (i->ifa_addr->sa_family == AF_INET6) {
            const auto* six = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&six->sin6_addr)) return true;
        }
    }
    return false;
}
