/*
 * Tests the privacy button and the AdPrivacy calls beneath it, using a recording bridge in place
 * of the consent plug-in. PrivacyMenu lends the engine a factory for that bridge, builds the
 * button under a hidden panel and forces the plug-in into being, so a test can set its answers
 * before the first showing. Each showing asks the plug-in again and sets the button's visibility;
 * a press turns into one static call. The last test runs with no settings lent at all.
 */
#include "device/PrivacyButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/AdPrivacy.h"
#include "device/RecordingAndroidBridge.h"
#include "engine/Node.h"

namespace {

using Kind = RecordingAndroidBridge::Kind;
using Record = RecordingAndroidBridge::Record;

// A menu with the privacy button, over a consent plug-in that answers as told.
struct PrivacyMenu {
    PrivacyMenu() {
        // AdPrivacy receives the bridge through this factory, and the menu keeps a plain pointer
        // to it for setting answers and reading calls. That pointer is good while the engine
        // lives.
        settings.makeConsentBridge = [this]() -> std::unique_ptr<AndroidBridge> {
            auto made =
                std::make_unique<RecordingAndroidBridge>(std::string(AdPrivacy::pluginClass));
            plugin = made.get();
            // Lets a test prove that repeated operations share one plug-in.
            ++pluginsMade;
            return made;
        };
        engine = std::make_unique<engine::Engine>();
        engine->SetShared<DeviceSettings>(&settings);
        panel = &engine->CreateNode("OptionMenu");
        panel->SetActive(false);
        engine::Node& holder = engine->CreateNode("PrivacyButton", panel);
        button = &engine->CreateNode("Button", &holder);
        // The holder sits under the inactive panel, so the button field is set before the
        // component is first shown.
        holder.AddComponent<PrivacyButton>().button = button;
        privacy = holder.GetComponent<PrivacyButton>();
        // The plug-in is made on first use; the tests tell it what to answer before that.
        AdPrivacy::ConsentDebugIsEU(*engine, false);
    }
    // The engine goes first, while the settings it was lent still exist.
    ~PrivacyMenu() { engine.reset(); }
    void Show() {
        panel->SetActive(false);
        panel->SetActive(true);
    }

    DeviceSettings settings;
    RecordingAndroidBridge* plugin = nullptr;
    int pluginsMade = 0;
    std::unique_ptr<engine::Engine> engine;
    engine::Node* panel = nullptr;
    engine::Node* button = nullptr;
    PrivacyButton* privacy = nullptr;
};

TEST(PrivacyButton, ShowsOnlyWhenThePluginIsReadyAndTheUserIsInTheEU) {
    struct Case {
        bool initialized, eu, shown;
    };
    // The full truth table of the two answers: both must be true for the button to show.
    const Case cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        PrivacyMenu menu;
        menu.plugin->SetResult("IsInitialized", c.initialized);
        menu.plugin->SetResult("IsUserEU", c.eu);
        menu.Show();
        EXPECT_EQ(menu.button->activeSelf(), c.shown) << c.initialized << " " << c.eu;
    }
}

TEST(PrivacyButton, ThePluginIsAskedAgainEachTimeTheButtonIsShown) {
    PrivacyMenu menu;
    menu.plugin->SetResult("IsUserEU", true);
    menu.Show();
    // IsInitialized has been given no answer here, and the bridge then counts as not ready,
    // although the user is in the EU.
    EXPECT_FALSE(menu.button->activeSelf()) << "hidden while the plug-in is still setting up";
    menu.plugin->SetResult("IsInitialized", true);
    // A changed answer has no effect by itself; the button looks again at the next showing.
    EXPECT_FALSE(menu.button->activeSelf());
    menu.Show();
    EXPECT_TRUE(menu.button->activeSelf());
}

TEST(PrivacyButton, APressReopensTheConsentForm) {
    PrivacyMenu menu;
    // Drops the ConsentDebugIsEU call made by the constructor, so that just the press is compared.
    menu.plugin->ClearCalls();
    menu.privacy->OnClickChangePrivacy();
    const std::vector<Record> expected{{Kind::Static, "ChangePrivacy", {}}};
    EXPECT_EQ(menu.plugin->calls(), expected);
}

TEST(AdPrivacy, EachOperationIsOneStaticCallOfThePluginMadeOnce) {
    PrivacyMenu menu;
    menu.plugin->ClearCalls();
    engine::Engine& e = *menu.engine;
    menu.plugin->SetResult("IsInitialized", true);
    EXPECT_TRUE(AdPrivacy::IsInitialized(e));
    EXPECT_FALSE(AdPrivacy::IsEU(e));
    AdPrivacy::ConsentDebugIsEU(e, true);
    AdPrivacy::ConsentDebugIsEU(e, false);
    AdPrivacy::ChangePrivacy(e);
    // The list fixes order and arguments as well: five operations, five static calls, with the
    // bool passed on unchanged.
    EXPECT_EQ(menu.plugin->calls(),
              (std::vector<Record>{{Kind::Static, "IsInitialized", {}},
                                   {Kind::Static, "IsUserEU", {}},
                                   {Kind::Static, "ConsentDebugIsEU", {true}},
                                   {Kind::Static, "ConsentDebugIsEU", {false}},
                                   {Kind::Static, "ChangePrivacy", {}}}));
    EXPECT_EQ(menu.plugin->className(), "com.vandrel.android.ad.ConsentPlugin");
    // One bridge served the constructor's call and the five above.
    EXPECT_EQ(menu.pluginsMade, 1);
}

TEST(AdPrivacy, OnTheDesktopThePluginIsNeverReadySoTheButtonStaysHidden) {
    engine::Engine e;
    engine::Node& holder = e.CreateNode("PrivacyButton");
    // Inactive while the button field is being set, as in PrivacyMenu.
    holder.SetActive(false);
    engine::Node& button = e.CreateNode("Button", &holder);
    holder.AddComponent<PrivacyButton>().button = &button;
    holder.SetActive(true);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_FALSE(AdPrivacy::IsInitialized(e));
    EXPECT_FALSE(AdPrivacy::IsEU(e));
}

}  // namespace
