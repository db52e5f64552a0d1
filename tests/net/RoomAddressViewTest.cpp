// The game room's address for a phone: shown on the host while it serves the page, with the
// code's picture made from the address, and never on a joiner.

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "net/NetworkScreensFixture.h"
#include "net/QrCode.h"
#include "net/RoomAddressView.h"

namespace {

using screens_test::ScreenPair;

engine::Node* PageNode(screens_test::ScreenDevice& device, const std::string& part = "") {
    return device.Screen("GameRoom/PageAddress" + (part.empty() ? "" : "/" + part));
}

RoomAddressView* View(screens_test::ScreenDevice& device) {
    engine::Node* room = device.Screen("GameRoom");
    return room ? room->GetComponent<RoomAddressView>() : nullptr;
}

bool PageShown(screens_test::ScreenDevice& device) {
    engine::Node* page = PageNode(device);
    return page && page->activeInHierarchy();
}

TEST(RoomAddressView, TheHostShowsTheServedPagesAddressAndCodeOnlyWhileItServesIt) {
    ScreenPair pair;
    pair.host.menus()->CreateBattle(2);
    pair.Step(30);
    ASSERT_TRUE(pair.host.ScreenShown("GameRoom")) << pair.host.log();
    ASSERT_TRUE(pair.host.control->isHost);
    ASSERT_TRUE(View(pair.host));
    // Not served yet: nothing shows, no picture is made.
    EXPECT_FALSE(PageShown(pair.host));
    EXPECT_FALSE(pair.host.engine().textures().Has(RoomAddressView::pictureName));

    pair.host.control->servingWebPort = 30555;
    pair.Step();
    ASSERT_TRUE(PageShown(pair.host));
    // Kept to loopback, the address is loopback's.
    const std::string page = "http://127.0.0.1:30555/";
    EXPECT_EQ(View(pair.host)->pageAddress(), page);
    EXPECT_EQ(PageNode(pair.host, "Address")->text->text, page);
    EXPECT_EQ(PageNode(pair.host, "Caption")->text->text,
              pair.host.engine().localization().Get("k_scanToJoin"));
    // The code's picture: the address's modules, each a square of pixels.
    engine::Node* code = PageNode(pair.host, "Code");
    ASSERT_TRUE(code->sprite);
    EXPECT_EQ(code->sprite->texture, RoomAddressView::pictureName);
    const engine::Image* picture = pair.host.engine().textures().Get(RoomAddressView::pictureName);
    const std::optional<QrCode> expected = QrCode::Encode(page);
    ASSERT_TRUE(picture && expected);
    EXPECT_EQ(View(pair.host)->modules(), expected->side());
    const int n = RoomAddressView::pixelsPerModule;
    ASSERT_EQ(picture->width, expected->side() * n);
    int wrong = 0;
    for (int y = 0; y < expected->side(); ++y)
        for (int x = 0; x < expected->side(); ++x) {
            const std::uint32_t p = picture->at(x * n + n / 2, y * n + n / 2);
            const bool dark = (p & 0xff) < 128;
            wrong += dark != expected->Dark(x, y);
        }
    EXPECT_EQ(wrong, 0);

    // Another port: a new picture of the new address.
    const int version = pair.host.engine().textures().version(RoomAddressView::pictureName);
    pair.host.control->servingWebPort = 30557;
    pair.Step();
    EXPECT_EQ(PageNode(pair.host, "Address")->text->text, "http://127.0.0.1:30557/");
    EXPECT_GT(pair.host.engine().textures().version(RoomAddressView::pictureName), version);

    // No longer served: gone.
    pair.host.control->servingWebPort = 0;
    pair.Step();
    EXPECT_FALSE(PageShown(pair.host));
    EXPECT_EQ(View(pair.host)->pageAddress(), "");

    // Served again, with a joiner in the room: the host shows it; the joiner, which does not
    // host, never does, whatever its port says.
    pair.host.control->servingWebPort = 30555;
    pair.joiner.control->servingWebPort = 30556;
    pair.joiner.menus()->FindBattle();
    ASSERT_TRUE(pair.StepUntil([&] { return pair.Entries() > 0; }, 300));
    pair.joiner.Click("FindBattle/GameRooms/Battle");
    ASSERT_TRUE(pair.StepUntil([&] {
        return pair.joiner.RoomNames() == std::vector<std::string>{"Host", "Joiner"};
    })) << pair.joiner.log();
    EXPECT_TRUE(pair.joiner.ScreenShown("GameRoom"));
    EXPECT_FALSE(pair.joiner.control->isHost);
    EXPECT_FALSE(PageShown(pair.joiner));
    EXPECT_TRUE(PageShown(pair.host));
    EXPECT_EQ(View(pair.host)->pageAddress(), "http://127.0.0.1:30555/");
}

}  // namespace
