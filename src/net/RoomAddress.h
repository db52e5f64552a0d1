#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The address a phone on the same network opens to reach the page that this device serves
// while it hosts: chosen by the program from the device's own network interfaces, never typed.
namespace room_address {

// One address of one network interface, as the system lists them.
struct Interface {
    enum Flag : unsigned {
        up = 1u << 0,
        loopback = 1u << 1,
    };

    std::string name;     // "eth0", "wlan0", "lo"
    std::string address;  // dotted IPv4, or an IPv6 text (which is passed over)
    unsigned flags = 0;
};

// The first private IPv4 address (10/8, 172.16/12, 192.168/16) of an interface that is up and not
// loopback; else the first other such address; else 127.0.0.1. A server bound to one address is
// reached there only: "127.0.0.1" (a game kept to this machine) answers itself.
std::string Choose(const std::vector<Interface>& interfaces, std::string_view bindAddress);

// The device's interfaces with their addresses (none where the system cannot tell: a browser).
std::vector<Interface> Read();

// "http://ADDRESS:PORT/".
std::string PageAddress(std::string_view address, std::uint16_t port);

// Choose over Read, as a page address.
std::string ForThisDevice(std::string_view bindAddress, std::uint16_t port);

}  // namespace room_address
