// The game room's address for a phone, laid out on every screen the game meets: the desktop
// window either size, phones and tablets upright and on their side. The code stays on the
// screen, clear of the room's title, names and close button, its modules at least 4 pixels.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/QrCode.h"
#include "net/RoomAddressView.h"
#include "scenes/ScreenFit.h"
#include "support/MainMenuFixture.h"
#include "support/ScreenShapes.h"
#include "ui/MainBattleMenu.h"
#include "ui/MainMenuGUI.h"

namespace {

using main_menu_test::MainMenuScene;
using screen_fit::Box;
using test_support::ScreenShape;

constexpr const char* kRoom = "UI Root/NetworkUI/GameRoom";

TEST(RoomAddressLayout, OnEveryScreenTheCodeShowsWholeClearOfTheRoomWithModulesOfFourPixels) {
    std::vector<ScreenShape> shapes = {{"desktop window", 540, 720, 1},
                                       {"large desktop window", 720, 960, 1},
                                       {"phone 1170 x 2532", 1170, 2532, 3},
                                       {"phone 1170 x 2532 on its side", 2532, 1170, 3}};
    // These shapes join the four above in one list, so each runs through the same steps and checks
    // below.
    for (const ScreenShape& s : test_support::PhonesAndTabletsBothWays())
        shapes.push_back(s);
    for (const ScreenShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // A fresh scene for each shape keeps a room or lobby from carrying over to the next. The
        // stored language 0 skips the first-run choice by locale, and the caption checked below is
        // that language's text.
        MainMenuScene scene(0, shape.screen());
        scene.gui().OnClickPvPMode();
        scene.Settle();
        scene.node("UI Root/PvPMenu").GetComponent<MainBattleMenu>()->OnClickCreatePvpBattle();
        scene.Settle();
        GameNetworkControl& lobby = GameNetworkControl::share(scene.engine());
        // The steps below need a hosted room, so a failure here ends the whole test, leaving the
        // remaining shapes unchecked, and prints the network log.
        ASSERT_TRUE(lobby.isHost) << scene.netLog.str();
        // The fixture sets webPort to 0, so the port is put in by hand. The frames run by Settle
        // come before the view is read, and 8642 must then turn up in its address.
        lobby.servingWebPort = 8642;
        scene.Settle();
        engine::Node& room = scene.node(kRoom);
        const RoomAddressView* view = room.GetComponent<RoomAddressView>();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->pageAddress(), "http://127.0.0.1:8642/");
        EXPECT_EQ(room.Find("PageAddress/Caption")->text->text, "Scan to join from a phone");

        const engine::Camera& camera = *scene.node("UICamera").GetComponent<engine::Camera>();
        std::map<std::string, Box> boxes;
        for (const char* part : {"Title", "CloseButton", "PageAddress/Caption", "PageAddress/Code",
                                 "PageAddress/Address"})
            boxes[part] = screen_fit::ScreenBoxOf(*room.Find(part), camera);
        engine::Node* names = room.Find("PlayersName");
        // The exact count also keeps the loop below from passing over an empty list, which would
        // leave the names out of the overlap check.
        ASSERT_EQ(names->childCount(), 2u);
        for (std::size_t i = 0; i < names->childCount(); ++i)
            boxes["PlayerName " + std::to_string(i)] =
                screen_fit::ScreenBoxOf(*names->child(i), camera);

        const Box code = boxes.at("PageAddress/Code");
        // Every address takes a code of as many modules as the longest one does.
        const std::optional<QrCode> longest = QrCode::Encode("http://255.255.255.255:65535/");
        ASSERT_TRUE(longest);
        EXPECT_EQ(view->modules(), longest->side());
        // The width is shared among the modules of one side: a side of 29 would need a code at
        // least 116 pixels wide.
        EXPECT_GE(code.width() / float(longest->side()), 4.0f);
        EXPECT_NEAR(code.width(), code.height(), 1.0f);
        const Box screen{0, 0, float(shape.width), float(shape.height)};
        for (const auto& [name, box] : boxes)
            EXPECT_TRUE(screen.Holds(box, 1)) << name << " leaves the screen";
        // Each of the three address parts is held against the other six of the seven boxes, its
        // two siblings included, which makes 18 comparisons. Title, names and close button are not
        // compared with one another.
        for (const auto& [own, ownBox] : boxes) {
            if (!own.starts_with("PageAddress/")) continue;
            for (const auto& [other, otherBox] : boxes) {
                if (other == own) continue;
                EXPECT_FALSE(ownBox.Overlaps(otherBox)) << own << " covers " << other;
            }
        }
    }
}

}  // namespace
