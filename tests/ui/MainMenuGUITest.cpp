/*
 * Drives the main menu by calling its button handlers directly and checks which panels show, which
 * scenes load, and what is stored or opened. A test builds the fixture's scene, calls a handler on
 * gui(), lets Settle run the panel animations out and compares ShownPanels, node states or the
 * fixture's records, such as loaded and opened. Checks made before Settle are about what must
 * happen within the call itself. A scene load is read after one further engine Step. hasNetwork is
 * switched on the fixture before the press that should notice it.
 */
#include "ui/MainMenuGUI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/BackgroundEffect.h"
#include "engine/Camera.h"
#include "net/NetworkUIModule.h"
#include "scenes/InterfaceLayout.h"
#include "support/MainMenuFixture.h"
#include "ui/InterfaceRoot.h"
#include "ui/MainBattleMenu.h"

namespace {

using main_menu_test::MainMenuScene;
using Panels = std::vector<std::string>;

// The stored number picks the title: 0 English, 1 ChineseT, 2 ChineseS.
TEST(MainMenuGUI, StartsOnTheMainPanelWithTheTitleOfTheStoredLanguage) {
    struct Case {
        int language;
        const char* title;
    };
    for (const Case c : {Case{0, "English"}, Case{1, "ChineseT"}, Case{2, "ChineseS"}}) {
        MainMenuScene scene(c.language);
        EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"}) << c.language;
        EXPECT_EQ(scene.gui().showing(), scene.gui().MainMenu);
        // Looks at all three titles, so a second one left on fails as surely as the right one
        // missing.
        for (const char* title : {"English", "ChineseT", "ChineseS"}) {
            EXPECT_EQ(scene.node(std::string("UI Root/TitleBar/") + title).activeSelf(),
                      std::string(title) == c.title)
                << c.language << " " << title;
        }
    }
}

TEST(MainMenuGUI, EachButtonPopsItsPanelUpAndSendsTheOldOneDown) {
    struct Step {
        const char* name;
        std::function<void(MainMenuGUI&)> press;
        Panels shown;
    };
    // The steps share one scene and each starts from the panel the last one left, so their order
    // matters: "language" needs the options open, and "english" leads back to them for "back from
    // options".
    const std::vector<Step> steps = {
        {"battle", [](MainMenuGUI& g) { g.OnClickBattleMode(); }, {"BattleMenu"}},
        {"back from battle", [](MainMenuGUI& g) { g.BackFromBattleMenu(); }, {"MainMenu"}},
        {"network battle", [](MainMenuGUI& g) { g.OnClickPvPMode(); }, {"PvPMenu"}},
        {"back from network", [](MainMenuGUI& g) { g.BackFromPvPMenu(); }, {"MainMenu"}},
        {"options", [](MainMenuGUI& g) { g.OnClickGameOptions(); }, {"OptionMenu"}},
        {"language", [](MainMenuGUI& g) { g.OnClickLanguageMenu(); }, {"LanguageMenu"}},
        {"english", [](MainMenuGUI& g) { g.UseEnglish(); }, {"OptionMenu"}},
        {"back from options", [](MainMenuGUI& g) { g.BackFromOptionMenu(); }, {"MainMenu"}},
    };
    MainMenuScene scene;
    for (const Step& step : steps) {
        step.press(scene.gui());
        scene.Settle();
        EXPECT_EQ(scene.ShownPanels(), step.shown) << step.name;
        // Takes the first name, so a step must list at least one panel.
        const std::string shown = "UI Root/" + step.shown[0];
        // An exact comparison: a settled panel must end at full scale, not merely close to it.
        EXPECT_EQ(scene.node(shown).localScale, (engine::Vec3{1, 1, 1})) << step.name;
        EXPECT_EQ(&scene.gui().showing()->node(), &scene.node(shown)) << step.name;
    }
    // Moving between panels stays inside the menu; none of the steps may load a scene.
    EXPECT_TRUE(scene.loaded.empty());
}

TEST(MainMenuGUI, BothPanelsAnimateAtOnce) {
    MainMenuScene scene;
    engine::Node& main = scene.node("UI Root/MainMenu");
    engine::Node& battle = scene.node("UI Root/BattleMenu");
    scene.gui().OnClickBattleMode();
    // Before any frame has run the new panel is already active, but at scale 0 and so not yet
    // visible.
    EXPECT_TRUE(battle.activeSelf());
    EXPECT_EQ(battle.localScale.x, 0.0f);
    // 0.15 s down for the old one, 0.1 s wait then 0.15 s up for the new one (30 frames a second).
    std::vector<float> mainScales, battleScales;
    for (int i = 0; i < 9; ++i) {
        scene.engine().Step();
        // -1 marks the old panel as switched off, which a scale of 0 could not tell from a panel
        // shrunk but still active.
        mainScales.push_back(main.activeSelf() ? main.localScale.x : -1.0f);
        battleScales.push_back(battle.localScale.x);
    }
    // At 30 frames a second 0.15 s is 4.5 frames, which takes five steps of 0.2. The old panel
    // goes from 0.8 in frame 1 to hidden in frame 5; the new one climbs from 0.2 in frame 3 to 1
    // in frame 7. In frames 3 and 4 both are moving.
    const std::vector<float> mainExpected = {0.8f, 0.6f, 0.4f, 0.2f, -1, -1, -1, -1, -1};
    const std::vector<float> battleExpected = {0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1};
    for (std::size_t i = 0; i < mainExpected.size(); ++i) {
        // The scales come from float steps, so they are compared with a small tolerance.
        EXPECT_NEAR(mainScales[i], mainExpected[i], 1e-4) << "frame " << i + 1;
        EXPECT_NEAR(battleScales[i], battleExpected[i], 1e-4) << "frame " << i + 1;
    }
}

TEST(MainMenuGUI, TheBackKeyOpensAndClosesTheQuitPanelOnlyFromTheMainPanel) {
    MainMenuScene scene;
    scene.PressBack();
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"QuitMenu"});
    scene.PressBack();
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"});

    for (auto open : std::vector<std::function<void(MainMenuGUI&)>>{
             [](MainMenuGUI& g) { g.OnClickGameOptions(); },
             [](MainMenuGUI& g) { g.OnClickBattleMode(); },
             [](MainMenuGUI& g) { g.OnClickPvPMode(); }}) {
        // All three ways back are called whichever panel the last pass left open; on the first
        // pass the main panel is already showing.
        scene.gui().BackFromOptionMenu();
        scene.gui().BackFromBattleMenu();
        scene.gui().BackFromPvPMenu();
        scene.Settle();
        open(scene.gui());
        scene.Settle();
        // The panels are noted just before the key, so the check asks that the key changes
        // nothing, whichever panel was opened.
        const Panels before = scene.ShownPanels();
        scene.PressBack();
        scene.Settle();
        EXPECT_EQ(scene.ShownPanels(), before);
    }
    EXPECT_FALSE(scene.engine().quitRequested());
}

TEST(MainMenuGUI, TheQuitPanelsButtonsStayOrEndTheGame) {
    MainMenuScene scene;
    scene.gui().LoadQuitMenu();
    scene.Settle();
    scene.gui().ReturnFromQuitMenu();
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"});
    EXPECT_FALSE(scene.engine().quitRequested());
    scene.gui().LoadQuitMenu();
    scene.Settle();
    scene.gui().ExitGame();
    // The request is visible right after the call, with no frame in between.
    EXPECT_TRUE(scene.engine().quitRequested());
}

TEST(MainMenuGUI, WithoutANetworkTheModeButtonsShowTheNoticeUntilItReturns) {
    struct Case {
        const char* name;
        std::function<void(MainMenuGUI&)> press;
    };
    const std::vector<Case> cases = {
        {"single", [](MainMenuGUI& g) { g.OnClickClassicMode(); }},
        {"battle", [](MainMenuGUI& g) { g.OnClickBattleMode(); }},
        {"network", [](MainMenuGUI& g) { g.OnClickPvPMode(); }},
    };
    for (const Case& c : cases) {
        MainMenuScene scene;
        scene.hasNetwork = false;
        c.press(scene.gui());
        scene.Settle();
        EXPECT_EQ(scene.ShownPanels(), Panels{"InternetMenu"}) << c.name;
        // Matters most for "single", which would otherwise load a game at once instead of opening
        // a panel.
        EXPECT_TRUE(scene.loaded.empty()) << c.name;
        scene.gui().BackFromInternetMenu();
        scene.Settle();
        EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"}) << c.name;
    }
    // The same button in one scene, first without and then with a network: the notice must not
    // leave the menu stuck once the connection is back.
    MainMenuScene scene;
    scene.hasNetwork = false;
    scene.gui().OnClickClassicMode();
    scene.Settle();
    scene.gui().BackFromInternetMenu();
    scene.Settle();
    scene.hasNetwork = true;
    scene.gui().OnClickClassicMode();
    // The load is carried out by a frame, not by the click.
    scene.engine().Step();
    EXPECT_EQ(scene.loaded, std::vector<std::string>{"ClassicMode"});
}

TEST(MainMenuGUI, ButtonsThatLeaveTheMenuLoadTheirScenes) {
    struct Case {
        std::function<void(MainMenuScene&)> press;
        const char* scene;
    };
    const std::vector<Case> cases = {
        {[](MainMenuScene& s) { s.gui().OnClickClassicMode(); }, "ClassicMode"},
        {[](MainMenuScene& s) { s.gui().OnClickHowToPlay(); }, "Demo"},
        {[](MainMenuScene& s) {
             // The battle takes two presses: the panel has to be open and settled before its Start
             // is used.
             s.gui().OnClickBattleMode();
             s.Settle();
             s.node("UI Root/BattleMenu").GetComponent<MainBattleMenu>()->OnClickStartBattle();
         },
         "AIBattleMode"},
    };
    for (const Case& c : cases) {
        MainMenuScene scene;
        c.press(scene);
        scene.engine().Step();
        // Comparing the whole list also catches a scene loaded twice or a second scene loaded on
        // the way.
        EXPECT_EQ(scene.loaded, std::vector<std::string>{c.scene});
        EXPECT_EQ(scene.engine().sceneName(), c.scene);
    }
}

TEST(MainMenuGUI, ALanguageShowsItsTitleAtOnceAndReachesTheOptionLabels) {
    MainMenuScene scene;
    scene.gui().OnClickGameOptions();
    scene.Settle();
    scene.gui().OnClickLanguageMenu();
    scene.Settle();
    scene.gui().UseChineseS();
    // Read before Settle: the title changes within the call, while the panels are still to
    // animate.
    EXPECT_TRUE(scene.node("UI Root/TitleBar/ChineseS").activeSelf());
    EXPECT_FALSE(scene.node("UI Root/TitleBar/English").activeSelf());
    EXPECT_FALSE(scene.node("UI Root/TitleBar/ChineseT").activeSelf());
    scene.Settle();
    EXPECT_EQ(scene.engine().store().GetInt("GameLanguage"), 2);
    const std::string speed = scene.node("UI Root/OptionMenu/Speed/Text").text->text;
    EXPECT_EQ(speed, scene.engine().localization().Get("k_speedNormal"));
    // The comparison above would also hold if label and lookup shared the same wrong text, so the
    // key must exist in the Chinese-S table and the label must differ from the English one.
    EXPECT_TRUE(scene.engine().localization().Has("Chinese-S", "k_speedNormal"));
    EXPECT_NE(speed, "Speed: Normal");
    // Fixed captions follow too.
    EXPECT_NE(scene.node("UI Root/OptionMenu/Back/Text").text->text, "Back");

    // Choosing a language returned to the options, so the language panel can be opened again from
    // here. Going from one Chinese title to the other shows that the previous one is switched off
    // too.
    scene.gui().OnClickLanguageMenu();
    scene.Settle();
    scene.gui().UseChineseT();
    EXPECT_TRUE(scene.node("UI Root/TitleBar/ChineseT").activeSelf());
    EXPECT_FALSE(scene.node("UI Root/TitleBar/ChineseS").activeSelf());
    scene.Settle();
    EXPECT_EQ(scene.engine().store().GetInt("GameLanguage"), 1);
}

TEST(MainMenuGUI, TheBackgroundDriftStopsUnderTheOptionsAndComesBack) {
    MainMenuScene scene;
    BackgroundEffect& effect = *scene.gui().effect;
    scene.engine().StepSeconds(2);
    EXPECT_TRUE(effect.effectEnable);
    scene.gui().OnClickGameOptions();
    // No Settle before this check or the last one: the flag changes with the click, not when the
    // panel has finished moving.
    EXPECT_FALSE(effect.effectEnable);
    scene.Settle();
    scene.gui().BackFromOptionMenu();
    EXPECT_TRUE(effect.effectEnable);
}

TEST(MainMenuGUI, SquatScreensGetAWiderInterface) {
    struct Case {
        int width, height;
        float referenceWidth;
    };
    // The switch lies between 640 x 960 (width over height 0.67, reference 720) and 720 x 960
    // (0.75, reference 1100).
    for (const Case c :
         {Case{720, 960, 1100}, Case{1024, 768, 1100}, Case{720, 1280, 720}, Case{640, 960, 720}}) {
        MainMenuScene scene(
            -1, engine::Screen{c.width, c.height, {0, 0, float(c.width), float(c.height)}});
        // What the menu asks for; on a screen too low for its title and panels (1024 x 768)
        // the layout then fits them in.
        auto* layout = scene.engine().Find("/UI Root")->GetComponent<InterfaceLayout>();
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->tableReferenceWidth(), c.referenceWidth) << c.width << "x" << c.height;
    }
}

TEST(MainMenuGUI, TheNetworkScreensCallBackIntoTheMenu) {
    MainMenuScene scene;
    NetworkScreens* net = scene.gui().netControl;
    ASSERT_NE(net, nullptr);
    ASSERT_EQ(net, NetworkUIModule::share(scene.engine()));
    // An empty callback cannot be called, so the test stops here if the menu has not set all
    // three.
    ASSERT_TRUE(net->onClickBackFromNetworkUI && net->disableNetUIPreviousMenu &&
                net->disableMainmenu);
    scene.gui().OnClickPvPMode();
    scene.Settle();
    // Hidden by hand, so that finding it active at the end proves the way back turned it on.
    scene.node("UI Root/TitleBar").SetActive(false);
    net->disableNetUIPreviousMenu();
    scene.Settle();
    EXPECT_TRUE(scene.ShownPanels().empty());
    net->onClickBackFromNetworkUI();
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"});
    EXPECT_TRUE(scene.node("UI Root/TitleBar").activeSelf());
    net->disableMainmenu();
    EXPECT_TRUE(scene.ShownPanels().empty());  // at once, without animation
}

TEST(MainMenuGUI, TheNetworkBattlePanelOpensTheNetworkScreensInThisScene) {
    MainMenuScene scene;
    scene.gui().OnClickPvPMode();
    scene.Settle();
    // The network battle panel carries the same component type as the "BattleMenu" panel, reached
    // here through its own node.
    auto* panel = scene.node("UI Root/PvPMenu").GetComponent<MainBattleMenu>();
    panel->OnClickCreatePvpBattle();
    scene.Settle();
    EXPECT_TRUE(scene.node("UI Root/NetworkUI/GameRoom").activeSelf()) << scene.netLog.str();
    EXPECT_TRUE(scene.ShownPanels().empty());
    EXPECT_FALSE(scene.node("UI Root/TitleBar").activeSelf());
    // The game room is a screen within the menu's scene, so the scene name stays the same on the
    // way in and out.
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
    // Leaving the game room: the main panel and the title again.
    NetworkUIModule::share(scene.engine())->OnClickCloseGameRoomButton();
    scene.Settle();
    EXPECT_FALSE(scene.node("UI Root/NetworkUI/GameRoom").activeSelf());
    EXPECT_EQ(scene.ShownPanels(), Panels{"MainMenu"});
    EXPECT_TRUE(scene.node("UI Root/TitleBar").activeSelf());
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
}

TEST(MainMenuGUI, MoreGamesOpensTheMakersStorePage) {
    MainMenuScene scene;
    scene.gui().OnClickMoreGames();
    const std::string& page = scene.gui().device->config().makerPage;
    // With an empty address the comparison below could pass without any real page being opened.
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(scene.opened, std::vector<std::string>{page});
}

}  // namespace
