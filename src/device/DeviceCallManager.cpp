/*
 * Runs the device side of the game from one component that outlives scene changes: language and
 * font, screen sleep, full screen, window shape, back key and outgoing links. share creates it on
 * demand; Awake then loads the configuration, picks the device and detects the language, and
 * Update polls the keys. Platform hooks come from DeviceSettings, which is looked up at each use,
 * and a missing hook means a fallback or no action. The language and the full-screen choice are
 * kept in the engine's store.
 */
#include "device/DeviceCallManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "device/BackKeyRoute.h"
#include "device/DesktopWindow.h"
#include "device/DeviceDesktop.h"
#include "device/DeviceDummy.h"
#include "device/DeviceSettings.h"
#include "device/NetworkReachability.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

struct LanguageEntry {
    std::string_view localization;
    std::string_view fontResource;
};

// Index = language number.
constexpr std::array<LanguageEntry, 3> kLanguages = {{
    {"English", "English-SDF"},
    {"Chinese-T", "ChineseT-SDF"},
    {"Chinese-S", "ChineseS-SDF"},
}};

struct FontEntry {
    std::string_view resource;
    std::string_view family;
};

// The platform finds fonts by family name through fontconfig; both Chinese scripts are in
// WenQuanYi Micro Hei.
constexpr std::array<FontEntry, 3> kFonts = {{
    {"English-SDF", "DejaVu Sans"},
    {"ChineseT-SDF", "WenQuanYi Micro Hei"},
    {"ChineseS-SDF", "WenQuanYi Micro Hei"},
}};

constexpr std::string_view kInitializedKey = "Initialized";
constexpr std::string_view kGameLanguageKey = "GameLanguage";

// Turns every number but the two Chinese ones into English, so that a stored number outside the
// table is not used as an index into kLanguages.
int KnownLanguage(int number) {
    return number == DeviceCallManager::chineseTraditional ||
                   number == DeviceCallManager::chineseSimplified
               ? number
               : DeviceCallManager::english;
}

}  // namespace

// --- the shared instance ---

DeviceCallManager& DeviceCallManager::share() {
    return share(engine::Engine::Current());
}

DeviceCallManager& DeviceCallManager::share(engine::Engine& engine) {
    if (DeviceCallManager* existing = engine.GetShared<DeviceCallManager>()) return *existing;
    engine::Node& node = engine.CreateNode(std::string(objectName));
    // Without this the next scene load would take the node away, and the manager with it.
    engine.DontDestroyOnLoad(node);
    // Awake registers the manager and sets it up.
    return node.AddComponent<DeviceCallManager>();
}

void DeviceCallManager::Destory() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return;
    if (DeviceCallManager* manager = engine->GetShared<DeviceCallManager>()) {
        // Unregistered before the node is destroyed, so that a share call in between makes a new
        // manager. OnDestroy then finds no entry of its own and leaves the new one in place.
        engine->SetShared<DeviceCallManager>(nullptr);
        engine->Destroy(manager->node());
    }
}

const DeviceSettings* DeviceCallManager::settings() const {
    return engine().GetShared<DeviceSettings>();
}

void DeviceCallManager::Awake() {
    // Registered first, so that anything the set-up reaches finds this manager, not a new one.
    engine().SetShared<DeviceCallManager>(this);
    // DeviceSettings has to be shared before the manager is created: the frame rate, the
    // configuration file and the device are taken from it here and not asked for again.
    const DeviceSettings* platform = settings();

    if (platform && platform->setTargetFrameRate) platform->setTargetFrameRate(targetFrameRate);
    KeepScreenAwake(true);

    const std::filesystem::path file = platform && !platform->configFile.empty()
                                           ? platform->configFile
                                           : DeviceConfig::DefaultFile();
    config_ = DeviceConfig::Load(file, engine().diagnostics());
    if (platform && platform->makeDevice) {
        device_ = platform->makeDevice(config_, engine().diagnostics());
    }
    // Also reached when the platform's factory returned null, so a device exists from here on; the
    // service methods below rely on that.
    if (!device_) {
#ifdef __ANDROID__
        device_ = std::make_unique<DeviceDummy>(engine().diagnostics());
#else
        device_ = std::make_unique<DeviceDesktop>(
            config_, platform ? platform->openAddress : DeviceDesktop::OpenAddress{},
            engine().diagnostics());
#endif
    }
    device_->SendGameObjectName(objectName);
    device_->InitSetup();

    DetectLanguage();
}

void DeviceCallManager::Start() {
    // The window as the player left it last time, before the first frame is drawn.
    const DeviceSettings* platform = settings();
    if (platform && platform->window && engine().store().GetInt(fullScreenKey) == 1) {
        platform->window->SetFullScreen(true);
    }
    WindowShape();
}

void DeviceCallManager::Update() {
    HandleFullScreenKeys();
    HandleBackKey();
}

void DeviceCallManager::OnDestroy() {
    // The manager can be destroyed without a quit, so the screen is released here as well; after
    // OnApplicationQuit this call changes nothing.
    KeepScreenAwake(false);
    if (engine().GetShared<DeviceCallManager>() == this) {
        engine().SetShared<DeviceCallManager>(nullptr);
    }
}

// --- language and font ---

std::string_view DeviceCallManager::LanguageName(int number) {
    return kLanguages[static_cast<std::size_t>(KnownLanguage(number))].localization;
}

// The way back from LanguageName: "Chinese-S" gives 2, its index, and a name outside the table
// gives English.
int DeviceCallManager::LanguageOfTable(std::string_view table) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].localization == table) return static_cast<int>(i);
    }
    return english;
}

std::string_view DeviceCallManager::FontResource(int number) {
    return kLanguages[static_cast<std::size_t>(KnownLanguage(number))].fontResource;
}

// "ChineseT-SDF" finds WenQuanYi Micro Hei; an unknown resource falls back to the first row,
// DejaVu Sans.
std::string_view DeviceCallManager::FontFamily(std::string_view fontResource) {
    for (const FontEntry& entry : kFonts) {
        if (entry.resource == fontResource) return entry.family;
    }
    return kFonts[0].family;
}

// A missing '.' or '@' is found at npos, the largest value, so the smaller of the two positions
// cuts at whichever comes first, or not at all.
int DeviceCallManager::LanguageOfLocale(std::string_view locale) {
    // "zh_Hant_TW.UTF-8@euro" -> "zh", "hant", "tw"; BCP 47 dashes count as underscores.
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    // Starting with one empty part means that parts[0] exists even for an empty locale.
    std::vector<std::string> parts(1);
    for (const char c : locale) {
        if (c == '_' || c == '-') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // A bare "zh" has neither script nor region to decide by and counts as English.
    if (parts.size() < 2 || parts[0] != "zh") return english;
    // A script, when given, decides over the region (zh_Hans_HK is Simplified).
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hans") return chineseSimplified;
        if (parts[i] == "hant") return chineseTraditional;
    }
    // No part named a known script, so the second is taken as the region: "zh-CN" splits into "zh"
    // and "cn" and gives Simplified.
    const std::string& region = parts[1];
    if (region == "cn" || region == "sg") return chineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo") return chineseTraditional;
    return english;
}

// Follows the POSIX order, in which LC_ALL overrides LC_MESSAGES and that overrides LANG. A
// variable set to nothing counts as unset, and with none set the empty result leads to English.
std::string DeviceCallManager::EnvironmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
}

// Derives the language from the system locale on the first run and takes the saved one afterwards.
// As the first result is saved at once, a later change of the system language does not alter the
// game's.
void DeviceCallManager::DetectLanguage() {
    engine::KeyValueStore& store = engine().store();
    if (store.GetInt(kInitializedKey) != 0) {
        language = KnownLanguage(store.GetInt(kGameLanguageKey));
    } else {
        const DeviceSettings* platform = settings();
        const std::string locale =
            platform && platform->systemLocale ? *platform->systemLocale : EnvironmentLocale();
        language = LanguageOfLocale(locale);
        engine().localization().SetLanguage(LanguageName(language));
        // SaveGameLanguage saves the store, so this flag goes out together with the language it
        // vouches for.
        store.SetInt(kInitializedKey, 1);
        SaveGameLanguage();
    }
    UseLanguage(language);
}

void DeviceCallManager::ChangeLanguage(int number) {
    if (number == language) return;
    language = number;
    UseLanguage(language);
    SaveGameLanguage();
}

void DeviceCallManager::UseLanguage(int number) {
    engine().localization().SetLanguage(LanguageName(number));
    LoadFont(number);
}

// Makes the language's font the current one, or leaves _systemFont empty when the platform's
// loader refuses it; having no loader counts as success. The empty name is what tells font to try
// again.
void DeviceCallManager::LoadFont(int number) {
    fontLanguage_ = LanguageName(number);
    const std::string_view resource = FontResource(number);
    const std::string_view family = FontFamily(resource);
    const DeviceSettings* platform = settings();
    if (!platform || !platform->loadFont || platform->loadFont(family)) {
        _systemFont = family;
        return;
    }
    _systemFont.clear();
    // emplace tells whether the family is new, so repeated attempts stay quiet. Both Chinese fonts
    // name the same family and therefore share one message.
    if (reportedFonts_.emplace(family).second) {
        engine().diagnostics() << "tessilo: the font \"" << family << "\" (" << resource
                               << ") cannot be loaded; texts use the default font until it can\n";
    }
}

void DeviceCallManager::SaveGameLanguage() {
    engine().store().SetInt(kGameLanguageKey, language);
    engine().store().Save();
}

const std::string& DeviceCallManager::font() {
    // The name is empty after a failed load, so each call tries again with the saved language
    // until a load succeeds.
    if (_systemFont.empty()) {
        UseLanguage(engine().store().GetInt(kGameLanguageKey));
    } else if (const std::string& shown = engine().localization().language();
               shown != fontLanguage_) {
        // The texts were switched to another table without the manager (a tool, a test): the
        // font follows the texts, so that it has their script.
        LoadFont(LanguageOfTable(shown));
    }
    return _systemFont;
}

// --- services ---

bool DeviceCallManager::noInternetConnection() {
    const DeviceSettings* platform = settings();
    // The hook says whether the network is reachable, the opposite of what is asked here. Without
    // a hook, one network interface that is up counts as a connection.
    if (platform && platform->networkReachable) return !platform->networkReachable();
    return !NetworkReachability::AnyInterfaceUp();
}

void DeviceCallManager::WriteReview() {
    OpenOtherGameLink(gamePackageId);
}

void DeviceCallManager::OpenOtherGameLink(std::string_view id) {
    device_->OpenOtherGameLink(id);
}

void DeviceCallManager::OpenAllOtherGameLinks() {
    device_->OpenAllOtherGameLinks();
}

void DeviceCallManager::OpenFacebookLink() {
    device_->OpenFacebookLink();
}

void DeviceCallManager::ShowGameCenter() {
    device_->ShowGameCenter();
}

void DeviceCallManager::UpdateGameCenter(int leaderboard, int score) {
    device_->UpdateGameCenter(leaderboard, score);
}

void DeviceCallManager::PrintLog(std::string_view text) {
    device_->PrintLog(text);
}

// --- screen sleep ---

void DeviceCallManager::KeepScreenAwake(bool awake) {
    // The platform hears of changes alone, so pause, quit and destruction can each call this
    // without sending the same state twice.
    if (isScreenKeptAwake_ == awake) return;
    isScreenKeptAwake_ = awake;
    const DeviceSettings* platform = settings();
    if (platform && platform->setScreenKeptAwake) platform->setScreenKeptAwake(awake);
}

void DeviceCallManager::OnApplicationPause(bool paused) {
    KeepScreenAwake(!paused);
}

void DeviceCallManager::OnApplicationQuit() {
    KeepScreenAwake(false);
}

// --- back key ---

void DeviceCallManager::HandleBackKey() {
    // Escape (Android's back key arrives as Escape too) and the game pad's Back.
    const engine::InputState& input = engine().input();
    if (!input.GetKeyDown(engine::Key::Escape) && !input.GetKeyDown(engine::Key::PadBack)) return;
    // The running scene says what the key does there.
    BackKeyRoute* route = BackKeyRoute::Of(engine());
    // With no route, or a route without a handler, the key press has no effect.
    if (route && route->onBackKey) route->onBackKey();
}

// --- full screen ---

void DeviceCallManager::HandleFullScreenKeys() {
    const engine::InputState& input = engine().input();
    const bool alt = input.GetKey(engine::Key::LeftAlt) || input.GetKey(engine::Key::RightAlt);
    // Alt counts while it is held, F11 and Return just when they go down, so holding them does not
    // switch the mode in every frame.
    if (input.GetKeyDown(engine::Key::F11) || (alt && input.GetKeyDown(engine::Key::Return))) {
        ToggleFullScreen();
    }
}

void DeviceCallManager::ToggleFullScreen() {
    const DeviceSettings* platform = settings();
    // Phones are full screen already; headless runs have no window.
    if (!platform || !platform->window) return;
    platform->window->SetFullScreen(!platform->window->isFullScreen());
    // Stores the state the window reports after the switch, not the one asked for, so a switch
    // that did not happen is not repeated by Start on the next run.
    engine().store().SetInt(fullScreenKey, platform->window->isFullScreen() ? 1 : 0);
    engine().store().Save();
}

// --- window shape ---

engine::Camera* DeviceCallManager::MainCamera() const {
    const std::vector<engine::Camera*> cameras = engine().cameras();
    for (engine::Camera* camera : cameras) {
        if (camera->node().name() == "Main Camera") return camera;
    }
    // Scenes that name no main camera: the one drawn first.
    return cameras.empty() ? nullptr : cameras.front();
}

bool DeviceCallManager::isNotSupportResolution() {
    const DeviceSettings* platform = settings();
    // Phones and headless runs have no window to shape.
    if (!platform || !platform->window) return false;
    // Full screen is left alone, and so is a device without a mouse. Below, an aspect equal to
    // either limit still passes.
    if (platform->window->isFullScreen() || !engine().input().mousePresent) return false;
    const engine::Camera* camera = MainCamera();
    if (!camera) return false;
    const float aspect = camera->aspect();
    return aspect > maxSupportedAspect || aspect < minSupportedAspect;
}

void DeviceCallManager::CorrectResolution() {
    const DeviceSettings* platform = settings();
    if (!platform || !platform->window) return;
    const int height = std::min(platform->window->displayHeight() - displayMargin, maxWindowHeight);
    // A display too small (or unknown) leaves no window to make.
    if (height < 4) return;
    // The width is three quarters of the height, with the division done first: a height of 1001
    // gives 1001 / 4 = 250, and so a window of 750 by 1001. A height under 4 would give a width of
    // 0.
    platform->window->SetWindowedResolution(3 * (height / 4), height);
}

// Lets one frame end before the first check, then keeps checking, since the window can be resized
// at any time. Both branches have to wait: without that the loop would never hand control back to
// the engine.
engine::Routine DeviceCallManager::WindowShape() {
    co_await engine::EndOfFrame();
    while (true) {
        if (isNotSupportResolution()) {
            CorrectResolution();
            co_await engine::Seconds(waitAfterCorrection);
        } else {
            co_await engine::Seconds(waitBetweenChecks);
        }
    }
}
