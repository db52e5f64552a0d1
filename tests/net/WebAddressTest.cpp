/*
 * Runs ParseWebAddress over a table of address strings and compares the optional host and port
 * with what each row expects; an empty optional means the string is not taken as a WebSocket
 * address.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/GameNetworkControl.h"

namespace {

// A joiner's address names the WebSocket link by its scheme; anything else is ENet's.
TEST(WebAddress, AWebSocketAddressIsReadWithItsPortAndPathOrWithout) {
    struct Case {
        const char* address;
        std::optional<GameNetworkControl::WebAddress> read;
    };
    // A missing port reads as 80; a given one must lie in 1 to 65535, so 0 and 65536 are refused.
    const Case cases[] = {
        {"ws://127.0.0.1:8642", {{"127.0.0.1", 8642}}},
        {"ws://127.0.0.1:8642/link", {{"127.0.0.1", 8642}}},
        {"ws://host.local:80", {{"host.local", 80}}},
        {"ws://host.local", {{"host.local", 80}}},
        {"ws://[::1]:9000/link", {{"[::1]", 9000}}},
        {"ws://[::1]", {{"[::1]", 80}}},
        {"127.0.0.1", std::nullopt},
        {"wss://127.0.0.1:8642", std::nullopt},
        {"ws://", std::nullopt},
        {"ws://:8642", std::nullopt},
        {"ws://127.0.0.1:0", std::nullopt},
        {"ws://127.0.0.1:65536", std::nullopt},
        {"ws://127.0.0.1:86x", std::nullopt},
        {"ws://127.0.0.1:8642/other", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<GameNetworkControl::WebAddress> read =
            GameNetworkControl::ParseWebAddress(c.address);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (!read) continue;
        EXPECT_EQ(read->host, c.read->host);
        EXPECT_EQ(read->port, c.read->port);
        EXPECT_EQ(GameNetworkControl::ParseWebAddress(read->url())->port, read->port);
    }
}

}  // namespace
