/*
 * Checks the manager that joins the game to the device: how it picks language, string table and
 * font, how long it lives and what it passes on. A test first changes the fixture's settings and
 * store and then calls manager(), since making the manager reads the language, loads the font and
 * sets up the device at once. The settings' callbacks record what is asked of the platform, and
 * the store counts its saves. These callbacks hold references to locals, which must be in scope
 * whenever the manager may call them.
 */
#include "device/DeviceCallManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/DeviceDesktop.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"

namespace {

using devicetest::DeviceFixture;

// A device that keeps the order of what it was told.
class LoggingDevice final : public DeviceInterface {
public:
    // The list belongs to the test and must outlive the device. Each call becomes one string with
    // its arguments after the name, so a single comparison checks calls, arguments and order.
    explicit LoggingDevice(std::vector<std::string>& calls) : calls_(calls) {}
    void PrintLog(std::string_view text) override {
        calls_.push_back("PrintLog " + std::string(text));
    }
    void SendGameObjectName(std::string_view name) override {
        calls_.push_back("SendGameObjectName " + std::string(name));
    }
    void InitParamater(std::string_view text) override {
        calls_.push_back("InitParamater " + std::string(text));
    }
    void InitSetup() override { calls_.push_back("InitSetup"); }
    void OpenOtherGameLink(std::string_view id) override {
        calls_.push_back("OpenOtherGameLink " + std::string(id));
    }
    void OpenAllOtherGameLinks() override { calls_.push_back("OpenAllOtherGameLinks"); }
    void OpenFacebookLink() override { calls_.push_back("OpenFacebookLink"); }
    void ShowGameCenter() override { calls_.push_back("ShowGameCenter"); }
    void UpdateGameCenter(int board, int score) override {
        calls_.push_back("UpdateGameCenter " + std::to_string(board) + " " + std::to_string(score));
    }

private:
    std::vector<std::string>& calls_;
};

TEST(DeviceCallManagerLanguage, FirstRunTakesTheSystemLanguage) {
    struct Case {
        const char* locale;
        int language;
        const char* table;
        const char* font;
    };
    // A script in the name outweighs the region: zh_Hans_HK gives 2 although zh_HK gives 1, and
    // zh_Hant_CN gives 1 although zh_CN gives 2. Chinese with neither script nor region falls back
    // to English, as do other languages.
    const Case cases[] = {
        {"zh_CN.UTF-8", 2, "Chinese-S", "WenQuanYi Micro Hei"},
        {"zh_SG", 2, "Chinese-S", "WenQuanYi Micro Hei"},
        {"zh_Hans_HK", 2, "Chinese-S", "WenQuanYi Micro Hei"},
        {"zh-Hans", 2, "Chinese-S", "WenQuanYi Micro Hei"},
        {"zh_TW.Big5", 1, "Chinese-T", "WenQuanYi Micro Hei"},
        {"zh_HK.UTF-8", 1, "Chinese-T", "WenQuanYi Micro Hei"},
        {"zh_MO", 1, "Chinese-T", "WenQuanYi Micro Hei"},
        {"zh_Hant_CN", 1, "Chinese-T", "WenQuanYi Micro Hei"},
        {"en_US.UTF-8", 0, "English", "DejaVu Sans"},
        {"ja_JP.UTF-8", 0, "English", "DejaVu Sans"},
        {"zh", 0, "English", "DejaVu Sans"},
        {"C", 0, "English", "DejaVu Sans"},
        {"", 0, "English", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        // Each case needs its own store, because the first manager sets Initialized and a second
        // one on the same store would count as a later run.
        DeviceFixture f;
        f.settings.systemLocale = c.locale;
        DeviceCallManager& manager = f.manager();
        EXPECT_EQ(manager.language, c.language) << c.locale;
        EXPECT_EQ(f.store->GetInt("Initialized"), 1) << c.locale;
        EXPECT_EQ(f.store->GetInt("GameLanguage"), c.language) << c.locale;
        // How many saves the first run makes is left open; what matters is that the choice is
        // saved at all.
        EXPECT_GE(f.store->saveCount(), 1) << c.locale;
        EXPECT_EQ(f.engine->localization().language(), c.table) << c.locale;
        EXPECT_EQ(manager.font(), c.font) << c.locale;
    }
}

TEST(DeviceCallManagerLanguage, LaterRunsReadTheStoredLanguageAndWriteNothing) {
    struct Case {
        int stored;
        int language;
        const char* table;
    };
    // Stored numbers outside 0 to 2 read as English, yet stay in the store as they are: 5 gives
    // language 0 and is still 5 afterwards.
    const Case cases[] = {{5, 0, "English"},
                          {-1, 0, "English"},
                          {0, 0, "English"},
                          {1, 1, "Chinese-T"},
                          {2, 2, "Chinese-S"}};
    for (const Case& c : cases) {
        DeviceFixture f;
        // The system language no longer matters once the language was chosen.
        f.settings.systemLocale = "zh_CN.UTF-8";
        // This mark is what makes it a later run. Without it the locale above would decide, and
        // the first four cases would come out as 2.
        f.store->SetInt("Initialized", 1);
        f.store->SetInt("GameLanguage", c.stored);
        DeviceCallManager& manager = f.manager();
        EXPECT_EQ(manager.language, c.language) << c.stored;
        EXPECT_EQ(f.engine->localization().language(), c.table) << c.stored;
        EXPECT_EQ(f.store->GetInt("GameLanguage"), c.stored);
        EXPECT_EQ(f.store->saveCount(), 0);
    }
}

TEST(DeviceCallManagerLanguage, ChangeLanguageStoresOnlyAChange) {
    DeviceFixture f;
    f.store->SetInt("Initialized", 1);
    f.store->SetInt("GameLanguage", 5);  // reads as English
    DeviceCallManager& manager = f.manager();
    ASSERT_EQ(manager.language, 0);

    // The comparison is with the language in use, 0, and not with the stored 5, so the odd value
    // survives this call.
    manager.ChangeLanguage(0);
    EXPECT_EQ(f.store->GetInt("GameLanguage"), 5) << "the current language is not written again";
    EXPECT_EQ(f.store->saveCount(), 0);

    manager.ChangeLanguage(1);
    EXPECT_EQ(manager.language, 1);
    EXPECT_EQ(f.store->GetInt("GameLanguage"), 1);
    EXPECT_EQ(f.store->saveCount(), 1);
    EXPECT_EQ(f.engine->localization().language(), "Chinese-T");
    EXPECT_EQ(manager.font(), "WenQuanYi Micro Hei");
    EXPECT_EQ(LanguageFont(*f.engine), "WenQuanYi Micro Hei");

    // Going back to English is a real change now, so 0 is written and the earlier 5 is gone for
    // good.
    manager.ChangeLanguage(0);
    EXPECT_EQ(f.store->GetInt("GameLanguage"), 0);
    EXPECT_EQ(f.store->saveCount(), 2);
    EXPECT_EQ(LanguageFont(*f.engine), "DejaVu Sans");
}

TEST(DeviceCallManagerLanguage, LocaleNamesMapToLanguages) {
    // The encoding and the modifier after it are ignored, and so is letter case in the next line.
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("zh_CN.GB18030@stroke"), 2);
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("ZH_tw"), 1);
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("zh_Hant"), 1);
    // A region without a known script form gives English. The two lines after it show that the
    // language part must be exactly zh: a longer code does not match, and the region CN alone does
    // not count.
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("zh_US"), 0);
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("zhx_CN"), 0);
    EXPECT_EQ(DeviceCallManager::LanguageOfLocale("en_CN"), 0);
    // Numbers on both sides of the valid range fall back to English for the table name and the
    // font resource alike, so neither lookup needs a checked index.
    for (int n : {-3, 0, 3, 99}) {
        EXPECT_EQ(DeviceCallManager::LanguageName(n), "English");
        EXPECT_EQ(DeviceCallManager::FontResource(n), "English-SDF");
    }
    EXPECT_EQ(DeviceCallManager::FontResource(1), "ChineseT-SDF");
    EXPECT_EQ(DeviceCallManager::FontResource(2), "ChineseS-SDF");
    EXPECT_EQ(DeviceCallManager::FontFamily("English-SDF"), "DejaVu Sans");
    // Both Chinese resources lead to the same family, so a change between the two Chinese
    // languages alters the table but not the font name.
    EXPECT_EQ(DeviceCallManager::FontFamily("ChineseT-SDF"), "WenQuanYi Micro Hei");
    EXPECT_EQ(DeviceCallManager::FontFamily("ChineseS-SDF"), "WenQuanYi Micro Hei");
}

// Sets or clears the three locale variables for one test and puts them back after.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            // The text is copied at once, since the pointer from getenv may not survive later
            // changes to the environment. An empty optional marks a variable that was unset, as
            // distinct from one set to an empty text.
            const char* value = std::getenv(names_[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(names_[i]);
        }
    }
    // The environment belongs to the whole process, so later tests would see this test's values if
    // they were not put back.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (saved_[i]) {
                ::setenv(names_[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(names_[i]);
            }
        }
    }
    // The last argument makes setenv replace an existing value. Calls belong within the life of a
    // LocaleEnvironment and to its three names, because those are what the destructor restores.
    static void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    std::array<const char*, 3> names_{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 3> saved_;
};

// The variables are set from the weakest to the strongest, so each step shows the new one
// overruling those before it: LANG, then LC_MESSAGES, then LC_ALL.
TEST(DeviceCallManagerLanguage, EnvironmentLocaleFollowsThePosixOrder) {
    LocaleEnvironment environment;
    EXPECT_EQ(DeviceCallManager::EnvironmentLocale(), "");
    LocaleEnvironment::Set("LANG", "zh_TW.UTF-8");
    EXPECT_EQ(DeviceCallManager::EnvironmentLocale(), "zh_TW.UTF-8");
    LocaleEnvironment::Set("LC_MESSAGES", "zh_CN.UTF-8");
    EXPECT_EQ(DeviceCallManager::EnvironmentLocale(), "zh_CN.UTF-8");
    LocaleEnvironment::Set("LC_ALL", "");  // set but empty counts as unset
    EXPECT_EQ(DeviceCallManager::EnvironmentLocale(), "zh_CN.UTF-8");
    LocaleEnvironment::Set("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(DeviceCallManager::EnvironmentLocale(), "de_DE.UTF-8");

    // Without a locale given, the first run reads the environment.
    LocaleEnvironment::Set("LC_ALL", "zh_HK.UTF-8");
    DeviceFixture f;
    // Clearing the optional means that no locale is given, which sends the manager to the
    // environment. LC_ALL holds zh_HK there and outranks the zh_CN still in LC_MESSAGES, hence 1.
    f.settings.systemLocale.reset();
    EXPECT_EQ(f.manager().language, 1);
}

TEST(DeviceCallManagerFont, AFontThatCannotBeLoadedIsTriedAgainOnTheNextRequest) {
    DeviceFixture f;
    f.settings.systemLocale = "zh_CN";
    bool installed = false;
    std::vector<std::string> asked;
    f.settings.loadFont = [&](std::string_view family) {
        asked.emplace_back(family);
        return installed;
    };
    DeviceCallManager& manager = f.manager();
    // Making the manager already asks for the font once. The failed requests from font() and
    // LanguageFont below bring the count to three.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "WenQuanYi Micro Hei");
    EXPECT_EQ(manager.font(), "") << "the platform's default font stands in";
    EXPECT_EQ(LanguageFont(*f.engine), "");
    EXPECT_EQ(asked.size(), 3u) << "every request tries again";
    // Reported once, not on every label.
    const std::string message = f.diagnostics.str();
    EXPECT_NE(message.find("WenQuanYi Micro Hei"), std::string::npos);
    // The first and the last place of the name being the same means that it occurs once, although
    // three loads have failed by now.
    EXPECT_EQ(message.find("WenQuanYi Micro Hei"), message.rfind("WenQuanYi Micro Hei"));

    installed = true;
    EXPECT_EQ(manager.font(), "WenQuanYi Micro Hei");
    // The count is taken after the successful load, so the next request has to be answered without
    // asking the platform again.
    const std::size_t asks = asked.size();
    EXPECT_EQ(manager.font(), "WenQuanYi Micro Hei");
    EXPECT_EQ(asked.size(), asks) << "a loaded font is kept";
}

TEST(DeviceCallManagerFont, AnEmptyFontAppliesTheStoredLanguage) {
    DeviceFixture f;
    bool installed = false;
    f.settings.loadFont = [&](std::string_view) { return installed; };
    DeviceCallManager& manager = f.manager();
    ASSERT_EQ(manager.language, 0);
    // The font could not be loaded when the manager was made, so the next font() call applies the
    // language anew and reads the store again. That is how 2 takes effect without ChangeLanguage.
    f.store->SetInt("GameLanguage", 2);  // stored since, by another process sharing the store
    installed = true;
    EXPECT_EQ(manager.font(), "WenQuanYi Micro Hei");
    EXPECT_EQ(f.engine->localization().language(), "Chinese-S");
}

TEST(DeviceCallManagerFont, TheFontFollowsATableChosenPastTheManager) {
    DeviceFixture f;
    DeviceCallManager& manager = f.manager();
    ASSERT_EQ(manager.font(), "DejaVu Sans");
    // The table is switched directly in the engine's localization, past ChangeLanguage. font()
    // goes by the table in use, so it may differ from the manager's language, which stays at 0
    // here and in the store.
    ASSERT_TRUE(f.engine->localization().SetLanguage("Chinese-T"));
    EXPECT_EQ(manager.font(), "WenQuanYi Micro Hei");
    EXPECT_EQ(manager.language, 0) << "the chosen language is not changed by it";
    EXPECT_EQ(f.store->GetInt("GameLanguage"), 0);
    ASSERT_TRUE(f.engine->localization().SetLanguage("English"));
    EXPECT_EQ(LanguageFont(*f.engine), "DejaVu Sans");
    EXPECT_EQ(DeviceCallManager::LanguageOfTable("Chinese-S"), 2);
    // A table name that is not known counts as English, like an unknown number or locale.
    EXPECT_EQ(DeviceCallManager::LanguageOfTable("Klingon"), 0);
}

TEST(DeviceCallManagerLife, OneManagerOnAPersistentNodeSetUpInOrder) {
    DeviceFixture f;
    std::vector<std::string> calls;
    std::vector<int> frameRates;
    std::vector<bool> awake;
    // These three settings are in place before manager() is called, because the frame rate, the
    // screen and the device are all set while the manager is being made.
    f.settings.makeDevice = [&](const DeviceConfig&, std::ostream&) {
        return std::make_unique<LoggingDevice>(calls);
    };
    f.settings.setTargetFrameRate = [&](int fps) { frameRates.push_back(fps); };
    f.settings.setScreenKeptAwake = [&](bool on) { awake.push_back(on); };
    f.engine->RegisterScene("MainMenu", [](engine::Engine&) {});
    f.engine->RegisterScene("ClassicMode", [](engine::Engine&) {});
    f.engine->LoadSceneNow("MainMenu");

    DeviceCallManager& manager = f.manager();
    // Asking again returns the same object and repeats no set-up: the lists below hold one frame
    // rate, one screen call and two device calls.
    EXPECT_EQ(&manager, &DeviceCallManager::share(*f.engine));
    EXPECT_EQ(frameRates, std::vector<int>{30});
    EXPECT_EQ(awake, std::vector<bool>{true});
    EXPECT_TRUE(manager.isScreenKeptAwake());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"SendGameObjectName DeviceCall Manager", "InitSetup"}));
    EXPECT_EQ(manager.node().name(), "DeviceCall Manager");

    // The manager was made in the first scene. Finding the same node after a load and a frame
    // shows that the scene change did not take it away.
    f.engine->LoadSceneNow("ClassicMode");
    f.engine->Step();
    EXPECT_EQ(f.engine->Find("/DeviceCall Manager"), &manager.node());
    EXPECT_EQ(&DeviceCallManager::share(*f.engine), &manager);

    // Everything else goes to the device as it is.
    manager.PrintLog("hello");
    manager.WriteReview();
    manager.OpenOtherGameLink("com.tarnwick.alpha");
    manager.OpenAllOtherGameLinks();
    manager.OpenFacebookLink();
    manager.ShowGameCenter();
    manager.UpdateGameCenter(3, 1200);
    // The first two entries are the set-up calls checked above. WriteReview arrives as
    // OpenOtherGameLink with this game's own package name.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
              (std::vector<std::string>{"PrintLog hello", "OpenOtherGameLink com.tarnwick.tessilo",
                                        "OpenOtherGameLink com.tarnwick.alpha",
                                        "OpenAllOtherGameLinks", "OpenFacebookLink",
                                        "ShowGameCenter", "UpdateGameCenter 3 1200"}));

    // The screen sleeps again while the game is in the background and when it ends.
    manager.OnApplicationPause(true);
    manager.OnApplicationPause(false);
    manager.OnApplicationQuit();
    // In order: on when the manager was made, off at the pause, on at the return, off at the quit.
    EXPECT_EQ(awake, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(manager.isScreenKeptAwake());
    // Turns the screen lock on again, so that ending the engine has something to switch off.
    manager.OnApplicationPause(false);
    // Destroys the manager while the list is still in scope to record its last call. The manager
    // reference must not be used after this.
    f.engine.reset();
    EXPECT_EQ(awake, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(DeviceCallManagerLife, DestoryForgetsTheManager) {
    DeviceFixture f;
    f.manager();
    f.engine->Step();
    // Destory works on the current engine, which the fixture's is once it has stepped.
    DeviceCallManager::Destory();
    // The node is looked for after one more frame, not straight after Destory.
    f.engine->Step();
    EXPECT_EQ(f.engine->Find("/DeviceCall Manager"), nullptr);
    DeviceCallManager& second = f.manager();
    EXPECT_NE(f.engine->Find("/DeviceCall Manager"), nullptr);
    // The shared entry must lead to the new manager. Comparing with the old one's address would
    // prove nothing, since freed memory can be used again.
    EXPECT_EQ(f.engine->GetShared<DeviceCallManager>(), &second);
}

TEST(DeviceCallManagerLife, NoNetworkIsWhatThePlatformReports) {
    DeviceFixture f;
    bool reachable = true;
    // The callback reads the variable at each call, so the three answers below show that the
    // manager asks every time and keeps no earlier result.
    f.settings.networkReachable = [&] { return reachable; };
    DeviceCallManager& manager = f.manager();
    EXPECT_FALSE(manager.noInternetConnection());
    reachable = false;
    EXPECT_TRUE(manager.noInternetConnection());
    reachable = true;
    EXPECT_FALSE(manager.noInternetConnection());
    EXPECT_EQ(f.diagnostics.str(), "") << "the manager itself reports nothing";
}

TEST(DeviceCallManagerLife, TheDesktopDeviceOpensStorePagesFromTheSettings) {
    DeviceFixture f;
    std::vector<std::string> opened;
    f.settings.openAddress = [&](std::string_view address) {
        opened.emplace_back(address);
        return true;
    };
    DeviceCallManager& manager = f.manager();
    // No device factory is set here, so the desktop device is in use. It builds the review page
    // from storePage, ?id= and the package name; the other two pages are opened as configured.
    manager.WriteReview();
    manager.OpenAllOtherGameLinks();
    manager.OpenFacebookLink();
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "https://store.test/details?id=com.tarnwick.tessilo",
                          "https://store.test/maker", "https://social.test/tessilo"}));
}

}  // namespace
