/*
 * Checks network discovery from the bytes of a packet up to UDP sockets on the loopback network.
 * The first tests open no socket: they encode and decode DiscoveryPacket values and read the
 * announcement interval. The rest use the Discovery fixture, whose Listener() starts a client on
 * the fixture's port and gives it its own slot in heard, numbered in the order of the calls.
 * Datagrams come from an announcing BroadcastDiscovery or from a plain socket, and reach a slot
 * when a test calls Service, often through Drain.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "net/layer/BroadcastDiscovery.h"
#include "net/layer/DiscoveryPacket.h"
#include "netlayer/LoopbackPort.h"

namespace netlayer {
namespace {

constexpr std::uint32_t kKey = BroadcastDiscovery::kDefaultKey;

// Each refused packet is spoiled in one way, so a failure names the one check that let it through.
TEST(DiscoveryPacket, DecodesOnlyItsOwnWellFormedPackets) {
    DiscoveryPacket good{kKey, 3000, 0, "Pixel 7"};
    std::vector<std::uint8_t> bytes = good.Encode();
    ASSERT_EQ(bytes.size(), DiscoveryPacket::kHeaderBytes + 7);
    EXPECT_EQ(DiscoveryPacket::Decode(bytes, kKey, 3000, 0), "Pixel 7");

    // Changes a copy, so that every case starts again from the good packet.
    auto with = [&](auto change) {
        auto b = bytes;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> refused = {
        {"another key", DiscoveryPacket{kKey + 1, 3000, 0, "Pixel 7"}.Encode()},
        {"another version", DiscoveryPacket{kKey, 2999, 0, "Pixel 7"}.Encode()},
        {"another subversion", DiscoveryPacket{kKey, 3000, 1, "Pixel 7"}.Encode()},
        {"empty", {}},
        {"header cut", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 13)},
        {"payload cut", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"a byte more", with([](auto& b) { b.push_back('x'); })},
        {"length over the bound", with([](auto& b) {
             // The length stands high byte first: 0x01, 0x01 is 1 * 256 + 1. The packet is then
             // grown to really carry 257 bytes, so it is the bound that must refuse it and not a
             // mismatch between length and size.
             b[12] = 0x01;
             b[13] = 0x01;  // 257
             b.resize(DiscoveryPacket::kHeaderBytes + 257, 'a');
         })},
        {"not UTF-8", with([](auto& b) { b.back() = 0xFF; })},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(DiscoveryPacket::Decode(c.bytes, kKey, 3000, 0)) << c.what;

    // 256 payload bytes is the most that fits. One more makes Encode return no bytes at all rather
    // than a shortened packet.
    DiscoveryPacket longest{kKey, 3000, 0, std::string(256, 'a')};
    DiscoveryPacket tooLong{kKey, 3000, 0, std::string(257, 'a')};
    EXPECT_EQ(DiscoveryPacket::Decode(longest.Encode(), kKey, 3000, 0), longest.payload);
    EXPECT_TRUE(tooLong.Encode().empty());
    // The last argument lowers the payload bound for this call: five bytes against a bound of 4.
    EXPECT_FALSE(
        DiscoveryPacket::Decode(DiscoveryPacket{kKey, 3000, 0, "12345"}.Encode(), kKey, 3000, 0, 4))
        << "a listener's smaller bound";
}

// Settings give milliseconds, but the wait is kept in whole frames: 100 ms comes to 3. An interval
// shorter than a frame, such as 1 ms, still gives 1 and not 0.
TEST(BroadcastDiscovery, IntervalIsCountedInFrames) {
    BroadcastDiscovery::Settings s;
    EXPECT_EQ(BroadcastDiscovery(s).intervalFrames(), 15);
    s.intervalMs = 100;
    EXPECT_EQ(BroadcastDiscovery(s).intervalFrames(), 3);
    s.intervalMs = 1;
    EXPECT_EQ(BroadcastDiscovery(s).intervalFrames(), 1);
}

// Waits (bounded) for datagrams already sent over loopback to reach the listener.
void Drain(BroadcastDiscovery& listener, const std::function<bool()>& done) {
    // With a pause of 1 ms a pass this waits at least half a second before giving up. It reports
    // nothing on giving up; the caller's own checks then fail.
    for (int i = 0; i < 500 && !done(); ++i) {
        listener.Service(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more pass after done() holds, to pick up packets beyond those waited for.
    listener.Service(0);
}

// GoogleTest builds a new fixture for each test, so port, log and listeners are not shared between
// tests.
class Discovery : public ::testing::Test {
protected:
    // Both roles take the same settings, and whatever they log lands in the fixture's stream,
    // where tests can search it.
    BroadcastDiscovery::Settings Settings(const char* address) {
        BroadcastDiscovery::Settings s;
        s.port = port;
        s.broadcastAddress = address;
        s.log = &log;
        return s;
    }
    BroadcastDiscovery& Listener() {
        // Held by pointer so that the reference handed out stays good when a later call makes the
        // vector grow.
        listeners.push_back(std::make_unique<BroadcastDiscovery>(Settings("127.255.255.255")));
        auto& l = *listeners.back();
        // The callback keeps this pointer, which works because a deque does not move its elements
        // on emplace_back. In a vector, a second listener could leave the first one's pointer
        // dangling.
        auto* heardBy = &heard.emplace_back();
        l.onReceivedBroadcast = [heardBy](const std::string& from, const std::string& payload) {
            heardBy->emplace_back(from, payload);
        };
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(l.Initialize());
        EXPECT_TRUE(l.StartAsClient());
        return l;
    }

    std::uint16_t port = testing::FreeLoopbackPort();
    // Declared before listeners and so destroyed after them: their settings point at this stream.
    std::ostringstream log;
    std::vector<std::unique_ptr<BroadcastDiscovery>> listeners;
    std::deque<std::vector<std::pair<std::string, std::string>>> heard;
};

TEST_F(Discovery, AnAnnouncementEveryIntervalReachesEveryListenerOnTheMachine) {
    BroadcastDiscovery& first = Listener();
    BroadcastDiscovery& second = Listener();
    BroadcastDiscovery announcer(Settings("127.255.255.255"));
    ASSERT_TRUE(announcer.Initialize());
    ASSERT_TRUE(announcer.StartAsServer("Pixel 7"));
    EXPECT_TRUE(announcer.isServer());
    // Frames 1 to 46: announcements in frames 1, 16, 31 and 46.
    for (std::int64_t frame = 1; frame <= 46; ++frame)
        announcer.Service(frame);
    Drain(first, [&] { return heard[0].size() >= 4; });
    Drain(second, [&] { return heard[1].size() >= 4; });
    for (const auto& h : heard) {
        // Exactly four: a fifth would mean an announcement sent too early or delivered twice.
        ASSERT_EQ(h.size(), 4u);
        for (const auto& [from, payload] : h) {
            EXPECT_EQ(from, "127.0.0.1");
            EXPECT_EQ(payload, "Pixel 7");
        }
    }
    // One frame short of the next interval: nothing more.
    for (std::int64_t frame = 47; frame <= 60; ++frame)
        announcer.Service(frame);
    // The next announcement would be due in frame 46 + 15 = 61. The pause gives a wrongly sent one
    // time to arrive before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    first.Service(0);
    EXPECT_EQ(heard[0].size(), 4u);
    announcer.StopBroadcast();
    EXPECT_FALSE(announcer.running());
}

TEST_F(Discovery, TheListenerIgnoresOtherGamesVersionsAndOversizePackets) {
    BroadcastDiscovery& listener = Listener();
    // A plain socket, because an announcer could not be made to send the malformed packets below.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto send = [&](const std::vector<std::uint8_t>& b) {
        sendto(s, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    };
    send(DiscoveryPacket{kKey ^ 1, 3000, 0, "other game"}.Encode());
    send(DiscoveryPacket{kKey, 3001, 0, "newer"}.Encode());
    send(DiscoveryPacket{kKey, 3000, 7, "other subversion"}.Encode());
    // Encode gives nothing for more than 256 bytes, so the packet is built at the limit and then
    // patched: 0x04, 0x00 is 4 * 256 = 1024.
    std::vector<std::uint8_t> oversize =
        DiscoveryPacket{kKey, 3000, 0, std::string(256, 'a')}.Encode();
    oversize[12] = 0x04;  // claims 1024 bytes, and carries them
    oversize[13] = 0x00;
    oversize.resize(DiscoveryPacket::kHeaderBytes + 1024, 'a');
    send(oversize);
    send({0x00});
    // The one acceptable packet goes last. Once it is heard, the ones before it have had their
    // turn, and a count of 1 shows they were dropped.
    send(DiscoveryPacket{kKey, 3000, 0, "Moto G"}.Encode());
    close(s);
    Drain(listener, [&] { return !heard[0].empty(); });
    ASSERT_EQ(heard[0].size(), 1u);
    EXPECT_EQ(heard[0][0], (std::pair<std::string, std::string>{"127.0.0.1", "Moto G"}));
}

// A listener bound to one address hears what is sent to it and nothing sent to the machine's
// other addresses, which the wildcard listener (the default) hears. (What is sent to the bound
// address goes to the bound listener alone: the kernel hands a datagram to the listener that
// names its address most closely.)
TEST_F(Discovery, AListenerHearsOnItsOwnAddressOnly) {
    // This listener is built by hand and has no slot in heard; heard[0] belongs to the wildcard
    // listener made after it.
    BroadcastDiscovery::Settings own = Settings("127.0.0.1");
    own.listenAddress = "127.0.0.1";
    BroadcastDiscovery narrow(own);
    std::vector<std::string> narrowHeard;
    narrow.onReceivedBroadcast = [&](const std::string&, const std::string& payload) {
        narrowHeard.push_back(payload);
    };
    ASSERT_TRUE(narrow.StartAsClient());
    BroadcastDiscovery& wide = Listener();
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    auto sendTo = [&](const char* address, const std::string& payload) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, address, &to.sin_addr);
        const auto bytes = DiscoveryPacket{kKey, 3000, 0, payload}.Encode();
        sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    };
    sendTo("127.0.0.2", "elsewhere");
    sendTo("127.0.0.1", "here");
    close(s);
    Drain(wide, [&] { return !heard[0].empty(); });
    Drain(narrow, [&] { return !narrowHeard.empty(); });
    // Both waits above end at the first packet. This pause and one more pass would bring out a
    // second one at the wrong listener.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wide.Service(0);
    narrow.Service(0);
    EXPECT_EQ(narrowHeard, std::vector<std::string>{"here"});
    ASSERT_EQ(heard[0].size(), 1u);
    EXPECT_EQ(heard[0][0].second, "elsewhere");

    // The broadcast address is valid here, so the refusal comes from listenAddress alone, and the
    // log must name it.
    BroadcastDiscovery::Settings bad = Settings("127.0.0.1");
    bad.listenAddress = "nowhere";
    BroadcastDiscovery refused(bad);
    EXPECT_FALSE(refused.StartAsClient());
    EXPECT_NE(log.str().find("listening on nowhere"), std::string::npos) << log.str();
}

TEST_F(Discovery, RefusesUnusableSettingsAndPayloads) {
    BroadcastDiscovery bad(Settings("not an address"));
    EXPECT_FALSE(bad.Initialize());
    EXPECT_FALSE(bad.StartAsServer("x"));
    BroadcastDiscovery announcer(Settings("127.0.0.1"));
    // A payload of 300 bytes is over the limit of 256. The failed start leaves the object idle,
    // and the same object can then start with a shorter one.
    EXPECT_FALSE(announcer.StartAsServer(std::string(300, 'a')));
    EXPECT_FALSE(announcer.running());
    EXPECT_TRUE(announcer.StartAsServer("ok"));
    // Already announcing, so it may not listen as well.
    EXPECT_FALSE(announcer.StartAsClient()) << "one role at a time";
    EXPECT_NE(log.str().find("discovery"), std::string::npos);
}

}  // namespace
}  // namespace netlayer
