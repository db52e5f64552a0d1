#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "device/DeviceConfig.h"
#include "device/DeviceInterface.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

struct DeviceSettings;

// The game's one door to the device: the interface language and its font, frame rate and screen
// sleep, the back key, store and social pages, and the window's shape and full screen on a
// desktop. One per
// engine, on a node that survives scene changes, made by the first share(). What the platform
// lends it comes from the engine's DeviceSettings, read when it is made.
class DeviceCallManager final : public engine::Component {
public:
    static constexpr std::string_view objectName = "DeviceCall Manager";
    // This game's own store package.
    static constexpr std::string_view gamePackageId = "com.tarnwick.tessilo";
    static constexpr int targetFrameRate = 30;
    // Window shapes outside this width-over-height range are corrected on a desktop.
    static constexpr float minSupportedAspect = 0.65f;
    static constexpr float maxSupportedAspect = 0.85f;
    static constexpr int displayMargin = 180;  // taskbar and title bar
    static constexpr int maxWindowHeight = 1024;
    static constexpr double waitAfterCorrection = 5.0;
    static constexpr double waitBetweenChecks = 1.0;

    static constexpr int english = 0;
    static constexpr int chineseTraditional = 1;
    static constexpr int chineseSimplified = 2;

    // The manager of the current engine (of `engine`), made on first use.
    static DeviceCallManager& share();
    static DeviceCallManager& share(engine::Engine& engine);
    // Forgets the manager of the current engine and removes its node at the end of the frame;
    // the next share() makes a new one.
    static void Destory();

    // 0 English, 1 Traditional Chinese, 2 Simplified Chinese.
    int language = english;

    DeviceInterface& device() { return *device_; }
    const DeviceConfig& config() const { return config_; }

    // Takes, applies and stores `number` when it differs from `language`.
    void ChangeLanguage(int number);
    // Sets the localisation language and loads its font.
    void UseLanguage(int number);
    // Writes `language` under "GameLanguage" and flushes.
    void SaveGameLanguage();
    // The font family of the current language. When none is loaded yet (or loading failed),
    // the stored language is applied first; it stays empty, the platform's default font, while
    // the family cannot be loaded, and every request tries again. It always suits the
    // localisation table in use, even one chosen past the manager.
    const std::string& font();
    // True when the platform reports no network reachable at all.
    bool noInternetConnection();

    void WriteReview();
    void OpenOtherGameLink(std::string_view id);
    void OpenAllOtherGameLinks();
    void OpenFacebookLink();
    void ShowGameCenter();
    void UpdateGameCenter(int leaderboard, int score);
    void PrintLog(std::string_view text);

    // A desktop window (not full screen, with a mouse) whose main camera is too wide or too
    // narrow for the game.
    bool isNotSupportResolution();
    // Makes the window portrait, 3:4, as tall as the display allows up to 1024 pixels.
    void CorrectResolution();
    // Full screen on a desktop: F11, or Alt+Return, switches it; the choice is kept under
    // "FullScreen" (1 full screen, 0 or absent a window) and taken again at the next start.
    void ToggleFullScreen();
    static constexpr std::string_view fullScreenKey = "FullScreen";

    // The platform tells the manager when the application goes to the background and back,
    // and when it quits: the screen may sleep again while the game is not in front.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    bool isScreenKeptAwake() const { return isScreenKeptAwake_; }

    // The localisation table of a language number ("English" for anything but 1 and 2).
    static std::string_view LanguageName(int number);
    // The language number of a localisation table name (English for an unknown name).
    static int LanguageOfTable(std::string_view table);
    // The font resource of a language number, and the family that the platform finds for it.
    static std::string_view FontResource(int number);
    static std::string_view FontFamily(std::string_view fontResource);
    // The language number of a locale name: zh_CN, zh_SG and zh_Hans are Simplified, zh_TW,
    // zh_HK, zh_MO and zh_Hant Traditional, everything else English.
    static int LanguageOfLocale(std::string_view locale);
    // The environment's locale for messages: LC_ALL, LC_MESSAGES, then LANG (first not empty).
    static std::string EnvironmentLocale();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    const DeviceSettings* settings() const;
    void DetectLanguage();
    // Loads the font of a language number, leaving the localisation as it is.
    void LoadFont(int number);
    void KeepScreenAwake(bool awake);
    void HandleBackKey();
    void HandleFullScreenKeys();
    engine::Camera* MainCamera() const;
    engine::Routine WindowShape();

    DeviceConfig config_;
    std::unique_ptr<DeviceInterface> device_;
    std::string _systemFont;
    std::string fontLanguage_;  // the localisation table the font was loaded for
    std::set<std::string, std::less<>> reportedFonts_;
    bool isScreenKeptAwake_ = false;
};
