/*
 * Checks that values from the settings file don't leak into the diagnostics. The settings carry
 * recognisable marker strings; RunEverything pushes a manager through its operations with fonts
 * and page openings failing, and ExpectNoSecret searches the captured log for the markers. The
 * same run is repeated for the desktop device, the Android device over a recording bridge and the
 * dummy, and malformed settings are covered at the end. Each test also looks for something that
 * must be present, so that an empty log or an idle run can't pass unnoticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/DeviceCallManager.h"
#include "device/DeviceConfig.h"
#include "device/DeviceDummy.h"
#include "device/Device_Android.h"
#include "device/RecordingAndroidBridge.h"
#include "engine/Camera.h"
#include "engine/Node.h"

namespace {

using devicetest::DeviceFixture;

// Every setting holds a value that no message may show.
constexpr std::string_view kSecretConfig = R"({
    "firstUnitId": "SECRET-unit-first",
    "secondUnitId": "SECRET-unit-second",
    "applicationKey": "5ec12e7ab",
    "storePage": "https://SECRET-store.test/details",
    "makerPage": "https://SECRET-store.test/maker",
    "socialPage": "https://SECRET-social.test/page",
    "otherGames": [{"name": "Tessilo", "package": "com.tarnwick.tessilo"},
                   {"name": "Alpha", "package": "com.tarnwick.alpha"}]
})";

// Two markers are needed because the application key doesn't contain the word SECRET.
void ExpectNoSecret(const std::string& text) {
    for (const char* secret : {"SECRET", "5ec12e7ab"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in:\n" << text;
    }
}

// Drives every operation, failures included, and answers what was written to the log.
std::string RunEverything(DeviceFixture& f) {
    devicetest::FakeWindow window(*f.engine);
    // A ratio of 1.25 is out of shape, so the window correction runs too and has its chance to
    // log.
    window.Set(1000, 800);
    f.settings.window = &window;
    f.settings.loadFont = [](std::string_view) { return false; };
    f.settings.openAddress = [](std::string_view) { return false; };  // the system refuses
    f.engine->inputQueue().SetMousePresent(true);
    f.engine->CreateNode("Main Camera").AddComponent<engine::Camera>();
    DeviceCallManager& manager = f.manager();
    f.engine->StepFrames(3);
    manager.PrintLog("a line of the game");
    manager.WriteReview();
    manager.OpenOtherGameLink("com.tarnwick.alpha");
    // An empty package takes the other failure path, where no address can be formed.
    manager.OpenOtherGameLink("");
    manager.OpenAllOtherGameLinks();
    manager.OpenFacebookLink();
    manager.ShowGameCenter();
    manager.UpdateGameCenter(1, 10);
    manager.ChangeLanguage(2);
    (void)manager.font();
    (void)manager.noInternetConnection();
    f.engine->inputQueue().PressKey(engine::Key::Escape);
    f.engine->StepFrames(200);
    // Ends the engine while the window, a local of this function, still exists, and before the log
    // is read, so that lines written during shutdown are included.
    f.engine.reset();
    return f.diagnostics.str();
}

TEST(DeviceSecrets, NoSettingValueReachesTheLogOnTheDesktop) {
    DeviceFixture f(kSecretConfig);
    const std::string log = RunEverything(f);
    EXPECT_NE(log.find("a line of the game"), std::string::npos) << "the log was captured";
    EXPECT_NE(log.find("did not open"), std::string::npos) << "the failures were reported";
    ExpectNoSecret(log);
}

TEST(DeviceSecrets, NoSettingValueReachesTheLogWithThePluginOrTheStandIn) {
    for (const bool android : {true, false}) {
        DeviceFixture f(kSecretConfig);
        RecordingAndroidBridge* bridge = nullptr;
        // Captures the bridge pointer and android by reference, which holds because RunEverything
        // resets the engine before these locals go away.
        f.settings.makeDevice = [&](const DeviceConfig& config,
                                    std::ostream& log) -> std::unique_ptr<DeviceInterface> {
            if (!android) return std::make_unique<DeviceDummy>(log);
            auto made =
                std::make_unique<RecordingAndroidBridge>(std::string(Device_Android::pluginClass));
            bridge = made.get();
            return std::make_unique<Device_Android>(std::move(made), config);
        };
        // The bridge goes with the engine; keep what it was told.
        std::vector<RecordingAndroidBridge::Record> calls;
        // The call with false comes while the bridge is still alive, so the record is copied out
        // then. With the dummy there is no bridge and nothing is copied.
        f.settings.setScreenKeptAwake = [&](bool awake) {
            if (!awake && bridge) calls = bridge->calls();
        };
        const std::string log = RunEverything(f);
        ExpectNoSecret(log);
        if (android) {
            // They went where they belong: to the plug-in.
            const RecordingAndroidBridge::Record handed{RecordingAndroidBridge::Kind::Instance,
                                                        "InitParamater",
                                                        {std::string("SECRET-unit-first")}};
            // Shows that the value really was in use during the run: the plug-in received it
            // although the log didn't.
            EXPECT_NE(std::find(calls.begin(), calls.end(), handed), calls.end());
        }
    }
}

TEST(DeviceSecrets, BrokenSettingsAreReportedWithoutTheirValues) {
    // Three kinds of damage: JSON cut off half way with both unit ids still in the remaining part,
    // a key with extra characters, and a list where a string belongs.
    const std::string broken[] = {
        std::string(kSecretConfig.substr(0, kSecretConfig.size() / 2)),
        R"({"firstUnitId": "SECRET-unit", "applicationKey": "5ec12e7abSECRET"})",
        R"({"socialPage": ["SECRET-social"]})",
    };
    for (const std::string& text : broken) {
        DeviceFixture f(text);
        f.manager();
        // The report must exist before its lack of secrets means anything.
        EXPECT_NE(f.diagnostics.str().find("malformed"), std::string::npos);
        ExpectNoSecret(f.diagnostics.str());
    }
}

}  // namespace
