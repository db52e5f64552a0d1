/*
 * Works out the URL at which another device can reach a server running on this one. The system's
 * interface list is first copied into plain records, then one IPv4 address is picked from them in
 * the light of the server's bind address, and last it is written with the port as an http page
 * address. The picking takes its list as an argument and makes no system call. Nothing is kept
 * between calls.
 */
#include "net/RoomAddress.h"

#include <array>
#include <optional>

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace room_address {

namespace {

constexpr std::string_view kLoopback = "127.0.0.1";
constexpr std::string_view kAnyAddress = "0.0.0.0";

// The four bytes of a dotted IPv4 address, strictly: anything else (IPv6, a name) is none.
std::optional<std::array<unsigned, 4>> ParseIpv4(std::string_view text) {
    std::array<unsigned, 4> bytes{};
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        // The three-digit cap keeps value at 999 or less, so it cannot overflow before the 255
        // test. A fourth digit is left unread and fails the next check: in "1921.", 192 is taken
        // and then 1 stands where a dot must be.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            value = value * 10 + unsigned(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || value > 255) return std::nullopt;
        bytes[std::size_t(i)] = value;
    }
    if (at != text.size()) return std::nullopt;
    return bytes;
}

bool IsPrivate(const std::array<unsigned, 4>& a) {
    return a[0] == 10 || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

}  // namespace

std::string Choose(const std::vector<Interface>& interfaces, std::string_view bindAddress) {
    // A server bound to one address answers only there.
    if (auto bound = ParseIpv4(bindAddress); bound && bindAddress != kAnyAddress)
        return std::string(bindAddress);
    const Interface* other = nullptr;
    for (const Interface& i : interfaces) {
        if (!(i.flags & Interface::up) || (i.flags & Interface::loopback)) continue;
        const auto bytes = ParseIpv4(i.address);
        if (!bytes || (*bytes)[0] == 127 || *bytes == std::array<unsigned, 4>{}) continue;
        if (IsPrivate(*bytes)) return i.address;
        // Only the first non-private address is remembered, and the loop goes on, since a private
        // one later in the list still wins.
        if (!other) other = &i;
    }
    return other ? other->address : std::string(kLoopback);
}

std::vector<Interface> Read() {
    std::vector<Interface> found;
#ifndef __EMSCRIPTEN__
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!i->ifa_addr) continue;
        std::array<char, INET6_ADDRSTRLEN> text{};
        const int family = i->ifa_addr->sa_family;
        const void* bytes = nullptr;
        if (family == AF_INET) {
            bytes = &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        } else if (family == AF_INET6) {
            bytes = &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
        } else {
            continue;
        }
        if (!inet_ntop(family, bytes, text.data(), socklen_t(text.size()))) continue;
        unsigned flags = 0;
        if (i->ifa_flags & IFF_UP) flags |= Interface::up;
        if (i->ifa_flags & IFF_LOOPBACK) flags |= Interface::loopback;
        // Name and text are copied into strings here, because the list they come from is freed
        // below.
        found.push_back({i->ifa_name ? i->ifa_name : "", text.data(), flags});
    }
    freeifaddrs(list);
#endif
    return found;
}

std::string PageAddress(std::string_view address, std::uint16_t port) {
    return "http://" + std::string(address) + ":" + std::to_string(port) + "/";
}

std::string ForThisDevice(std::string_view bindAddress, std::uint16_t port) {
    // Kept to this machine, there is nothing to look up.
    if (bindAddress == kLoopback) return PageAddress(kLoopback, port);
    return PageAddress(Choose(Read(), bindAddress), port);
}

}  // namespace room_address
