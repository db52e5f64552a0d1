// The page's address that the game room shows a phone: chosen from the device's interfaces, and
// its QR code's modules. The interfaces' addresses here are data for the choice alone: nothing
// is sent to any of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/QrCode.h"
#include "net/RoomAddress.h"

namespace {

using room_address::Interface;

// Interface flags are single bits, so the tables below join them with |. A flags value of 0 stands
// for an interface that is down.
constexpr unsigned kUp = Interface::up;
constexpr unsigned kLoopback = Interface::loopback;

TEST(RoomAddress, TheFirstPrivateAddressOfAnInterfaceThatIsUpWinsElseTheFirstOtherElseLoopback) {
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        const char* bind;
        const char* chosen;
    };
    const Interface lo{"lo", "127.0.0.1", kUp | kLoopback};
    const Interface lo6{"lo", "::1", kUp | kLoopback};
    const std::vector<Case> cases = {
        {"private after a public one",
         {lo, {"eth0", "203.0.113.7", kUp}, {"wlan0", "192.168.1.20", kUp}},
         "0.0.0.0",
         "192.168.1.20"},
        {"the first of two private ones",
         {lo, {"eth0", "10.1.2.3", kUp}, {"wlan0", "192.168.1.20", kUp}},
         "0.0.0.0",
         "10.1.2.3"},
        {"172.16/12 is private, 172.32 is not",
         {{"eth0", "172.32.0.1", kUp}, {"eth1", "172.31.255.1", kUp}},
         "0.0.0.0",
         "172.31.255.1"},
        {"172.15 is not private either",
         {{"eth0", "172.15.0.1", kUp}, {"eth1", "8.8.4.4", kUp}},
         "0.0.0.0",
         "172.15.0.1"},
        {"public only", {lo, {"eth0", "198.51.100.4", kUp}}, "0.0.0.0", "198.51.100.4"},
        {"loopback only", {lo, lo6}, "0.0.0.0", "127.0.0.1"},
        {"no interfaces at all", {}, "0.0.0.0", "127.0.0.1"},
        {"kept to loopback by the bind address",
         {lo, {"wlan0", "192.168.1.20", kUp}},
         "127.0.0.1",
         "127.0.0.1"},
        {"bound to one address of its own",
         {{"eth0", "10.0.0.5", kUp}, {"wlan0", "192.168.1.20", kUp}},
         "192.168.1.20",
         "192.168.1.20"},
        {"an interface that is down is passed over",
         {{"wlan0", "192.168.1.20", 0}, {"eth0", "203.0.113.7", kUp}},
         "0.0.0.0",
         "203.0.113.7"},
        {"only interfaces that are down",
         {lo, {"wlan0", "192.168.1.20", 0}},
         "0.0.0.0",
         "127.0.0.1"},
        {"IPv6 is passed over",
         {lo6,
          {"wlan0", "fe80::1c2b:3aff:fe4d:5e6f", kUp},
          {"wlan0", "2001:db8::5", kUp},
          {"wlan0", "192.168.7.9", kUp}},
         "0.0.0.0",
         "192.168.7.9"},
        {"IPv6 only", {lo, lo6, {"wlan0", "2001:db8::5", kUp}}, "0.0.0.0", "127.0.0.1"},
        {"a loopback address on an interface not flagged loopback",
         {{"dummy0", "127.0.0.2", kUp}, {"eth0", "198.51.100.4", kUp}},
         "0.0.0.0",
         "198.51.100.4"},
        {"what is no address",
         {{"eth0", "192.168.1", kUp}, {"eth1", "192.168.1.300", kUp}, {"eth2", "", kUp}},
         "0.0.0.0",
         "127.0.0.1"},
    };
    for (const Case& c : cases) {
        // The rows share one assertion, so the trace is what names the failing one.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(room_address::Choose(c.interfaces, c.bind), c.chosen);
    }
}

TEST(RoomAddress, ThePageAddressIsHttpWithThePortAndThisMachineReadsItsOwnLoopback) {
    EXPECT_EQ(room_address::PageAddress("192.168.1.20", 8642), "http://192.168.1.20:8642/");
    EXPECT_EQ(room_address::ForThisDevice("127.0.0.1", 30123), "http://127.0.0.1:30123/");
    // This machine's own list has its loopback interface, up and flagged so.
    bool loopback = false;
    for (const Interface& i : room_address::Read()) {
        if (i.address == "127.0.0.1") {
            loopback = true;
            // Masking first lets the system set other flags on the interface; both of these bits
            // must still be there.
            EXPECT_EQ(i.flags & (kUp | kLoopback), kUp | kLoopback) << i.name;
        }
    }
    // Without this check an empty list would pass, as the loop's own expectation would never run.
    EXPECT_TRUE(loopback);
    // Whatever the machine's interfaces, the choice is one of their IPv4 addresses or loopback.
    const std::string chosen = room_address::Choose(room_address::Read(), "0.0.0.0");
    // Loopback is accepted without being listed, because it is also the fallback when no interface
    // qualifies.
    bool listed = chosen == "127.0.0.1";
    for (const Interface& i : room_address::Read())
        listed = listed || i.address == chosen;
    EXPECT_TRUE(listed) << chosen;
}

// A finder pattern's 7 x 7 modules at (x, y): dark ring, light ring, dark 3 x 3 core.
bool FinderAt(const QrCode& code, int x, int y) {
    for (int dy = 0; dy < 7; ++dy) {
        for (int dx = 0; dx < 7; ++dx) {
            // The larger of the two distances from the centre (3, 3) numbers the square rings: 0
            // and 1 are the core, 2 the light ring, 3 the dark border. For dx = 5, dy = 3 it is 2,
            // so that module must be light.
            const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
            if (code.Dark(x + dx, y + dy) != (ring != 2)) return false;
        }
    }
    return true;
}

TEST(QrCode, TheAddressIsTheSmallestCodeWithAQuietZoneAndItsThreeFinders) {
    struct Case {
        std::string text;
        int inner;  // modules without the quiet zone
    };
    // In byte mode version 2 (25 x 25) holds 26 bytes at level M, 32 at level L: every address
    // with a port fits it; a longer text takes a larger code.
    const std::vector<Case> cases = {{"http://127.0.0.1:8642/", 25},
                                     {"http://192.168.100.200:65535/", 25},
                                     {"http://255.255.255.255:65535/", 25},
                                     {"http://tessilo-host.example:8642/page", 29}};
    // The first address has 22 bytes and fits level M. The next two have 29, over 26 but within
    // 32, so they keep 25 modules only at level L. The last has 37 and needs version 3, 29 x 29.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QrCode> code = QrCode::Encode(c.text);
        ASSERT_TRUE(code);
        const int side = code->side(), q = QrCode::quietZone;
        EXPECT_EQ(side, c.inner + 2 * q);
        // Counted rather than asserted per module, so a broken margin gives one failure instead of
        // hundreds.
        int darkInQuietZone = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (x < q || y < q || x >= side - q || y >= side - q)
                    darkInQuietZone += code->Dark(x, y);
        EXPECT_EQ(darkInQuietZone, 0);
        EXPECT_TRUE(FinderAt(*code, q, q));
        // A finder is 7 modules wide, so side - q - 7 is where one starts that touches the far
        // edge of the code inside the quiet zone.
        EXPECT_TRUE(FinderAt(*code, side - q - 7, q));
        EXPECT_TRUE(FinderAt(*code, q, side - q - 7));
        // The fourth corner has no finder; that asymmetry is how a reader tells which way up the
        // code is.
        EXPECT_FALSE(FinderAt(*code, side - q - 7, side - q - 7));
    }
    // Empty text yields no code at all, so callers have to test the optional before using it.
    EXPECT_FALSE(QrCode::Encode(""));
    // Two texts, two codes.
    const auto a = QrCode::Encode("http://127.0.0.1:8642/");
    // Only the last digit of the port differs. Both texts are equally long and give codes of the
    // same size, so the loop can use one side for both.
    const auto b = QrCode::Encode("http://127.0.0.1:8643/");
    ASSERT_TRUE(a && b);
    bool differ = false;
    for (int y = 0; y < a->side(); ++y)
        for (int x = 0; x < a->side(); ++x)
            differ = differ || a->Dark(x, y) != b->Dark(x, y);
    EXPECT_TRUE(differ);
}

TEST(QrCode, ThePictureHasEachModuleAsASquareOfPixelsInItsColour) {
    const std::optional<QrCode> code = QrCode::Encode("http://127.0.0.1:8642/");
    ASSERT_TRUE(code);
    // The dark colour has a little blue in it, so a picture drawn in plain black would not match.
    const engine::Color light{1, 1, 1, 1}, dark{0, 0, 0.2f, 1};
    constexpr int n = 3;
    const engine::Image picture = code->Picture(n, light, dark);
    // The size has to hold before the loop, which derives module coordinates from the picture's
    // own width and height.
    ASSERT_EQ(picture.width, code->side() * n);
    ASSERT_EQ(picture.height, code->side() * n);
    int wrong = 0;
    // Integer division maps pixels back to modules: with n = 3, pixels 0 to 2 belong to module 0
    // and pixel 3 starts module 1. Every pixel is compared, so a square that is shifted or blurred
    // at its edges counts as wrong.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            wrong += picture.at(x, y) != engine::PackRGBA(code->Dark(x / n, y / n) ? dark : light);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
