/*
 * Checks NetworkReachability::AnyInterfaceUp against interface lists built by hand, so the results
 * don't depend on the network of the machine running the tests. Interfaces stores entries and
 * their socket addresses, and list() chains them into the linked form that getifaddrs returns. The
 * returned pointer refers into the builder, which must therefore outlive the check.
 */
#include "device/NetworkReachability.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// A hand-made interface list, as getifaddrs would give it.
class Interfaces {
public:
    Interfaces& Add(const char* name, unsigned flags, const char* address) {
        ifaddrs& entry = entries_.emplace_back();
        // Zeroing leaves ifa_next and ifa_addr null: the last entry ends the list, and an entry
        // without an address stays without one.
        std::memset(&entry, 0, sizeof entry);
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        // A colon occurs in IPv6 text but not in dotted IPv4, so it picks the address family.
        if (address && std::strchr(address, ':')) {
            sockaddr_in6& six = six_.emplace_back();
            std::memset(&six, 0, sizeof six);
            six.sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &six.sin6_addr);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&six);
        } else if (address) {
            sockaddr_in& four = four_.emplace_back();
            std::memset(&four, 0, sizeof four);
            four.sin_family = AF_INET;
            inet_pton(AF_INET, address, &four.sin_addr);
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&four);
        }
        return *this;
    }
    const ifaddrs* list() {
        // Links are set here, after the adding is done. Writing i + 1 < size() avoids the unsigned
        // wrap that size() - 1 would give on an empty list.
        for (std::size_t i = 0; i + 1 < entries_.size(); ++i)
            entries_[i].ifa_next = &entries_[i + 1];
        return entries_.empty() ? nullptr : &entries_.front();
    }

private:
    // Deques keep addresses in place as entries are added.
    std::deque<ifaddrs> entries_;
    std::deque<sockaddr_in> four_;
    std::deque<sockaddr_in6> six_;
};

// Up and running together; IFF_UP alone is the unplugged cable case below.
constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

TEST(NetworkReachability, OnlyAnInterfaceBeyondLoopbackThatIsUpWithAnAddressCounts) {
    struct Case {
        const char* what;
        unsigned flags;
        const char* address;
        bool reachable;
    };
    const Case cases[] = {
        {"ethernet with IPv4", kUp, "192.0.2.10", true},
        {"IPv6 global", kUp, "2001:db8::5", true},
        {"IPv6 link-local only", kUp, "fe80::1", false},
        {"cable out (up, not running)", IFF_UP, "192.0.2.10", false},
        {"down", 0, "192.0.2.10", false},
        {"no address", kUp, nullptr, false},
        {"loopback", kUp | IFF_LOOPBACK, "127.0.0.1", false},
    };
    for (const Case& c : cases) {
        Interfaces interfaces;
        // A working loopback comes first in each list, so a false result also shows that it didn't
        // count.
        interfaces.Add("lo", kUp | IFF_LOOPBACK, "127.0.0.1").Add("eth0", c.flags, c.address);
        EXPECT_EQ(NetworkReachability::AnyInterfaceUp(interfaces.list()), c.reachable) << c.what;
    }
    EXPECT_FALSE(NetworkReachability::AnyInterfaceUp(nullptr));
}

TEST(NetworkReachability, AnyOneGoodInterfaceIsEnough) {
    Interfaces interfaces;
    // The first three entries each fail for a different reason: loopback, down, link-local. The
    // scan has to reach the fourth; wlan0 appears twice because an interface has one entry per
    // address.
    interfaces.Add("lo", kUp | IFF_LOOPBACK, "::1")
        .Add("eth0", 0, "192.0.2.1")
        .Add("wlan0", kUp, "fe80::2")
        .Add("wlan0", kUp, "198.51.100.7");
    EXPECT_TRUE(NetworkReachability::AnyInterfaceUp(interfaces.list()));
}

}  // namespace
