/*
 * Supplies what the device tests share: a temporary settings file, a fake desktop window and a
 * fixture that ties them to an engine. DeviceFixture writes the JSON, points DeviceSettings at it
 * and lends those settings to the engine. The manager is made later, by the first manager() call,
 * so a test can still add a window or replace functions in the settings before then. FakeWindow
 * keeps its size in the engine's screen, so window and cameras agree.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "device/DesktopWindow.h"
#include "device/DeviceCallManager.h"
#include "device/DeviceSettings.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"

namespace devicetest {

// A file in a folder of its own, removed with it.
class TempFile {
public:
    explicit TempFile(std::string_view contents, std::string_view name = "device.json") {
        // One counter for the whole process; with the process id in the name, neither parallel
        // test runs nor two files in one test share a folder.
        static std::atomic<int> counter{0};
        folder_ =
            std::filesystem::temp_directory_path() /
            ("tessilo-device-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder_);
        path_ = folder_ / name;
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before anyone reads it.
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() {
        // With an error code remove_all reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
};

// The table lists Tessilo itself as well, so tests can check that the running game is left out.
inline constexpr std::string_view kTestConfig = R"({
    "firstUnitId": "unit-one",
    "secondUnitId": "unit-two",
    "applicationKey": "0a1b2c3d4",
    "storePage": "https://store.test/details",
    "makerPage": "https://store.test/maker",
    "socialPage": "https://social.test/tessilo",
    "otherGames": [
        {"name": "Tessilo", "package": "com.tarnwick.tessilo"},
        {"name": "Alpha", "package": "com.tarnwick.alpha"},
        {"name": "Beta", "package": "com.tarnwick.beta"}
    ]
})";

// The window of a desktop machine: resizing it changes what the engine's cameras see, as the
// platform's window does.
class FakeWindow final : public DesktopWindow {
public:
    explicit FakeWindow(engine::Engine& engine) : engine_(engine) {}

    int displayHeight() const override { return display; }
    Size windowSize() const override { return {engine_.screen().width, engine_.screen().height}; }
    bool isFullScreen() const override { return fullScreen; }
    void SetWindowedResolution(int width, int height) override {
        // Counts corrections made through the interface; Set below bypasses the count, so a test
        // can play the part of the user dragging the window.
        ++resizes;
        fullScreen = false;
        Set(width, height);
    }
    void SetFullScreen(bool on) override {
        // Counts calls, even one that asks for the mode already in use.
        ++fullScreenChanges;
        fullScreen = on;
    }
    void Set(int width, int height) {
        engine_.screen().width = width;
        engine_.screen().height = height;
    }

    int display = 1080;
    bool fullScreen = false;
    int resizes = 0;
    int fullScreenChanges = 0;

private:
    engine::Engine& engine_;
};

// An engine with a memory store and captured diagnostics, and the device settings it lends the
// manager. The settings are declared first, so they outlive the engine and its manager.
struct DeviceFixture {
    explicit DeviceFixture(std::string_view config = kTestConfig) : configFile(config) {
        settings.configFile = configFile.path();
        settings.systemLocale = "en_GB.UTF-8";
        auto memory = std::make_unique<engine::MemoryStore>();
        // Taken before the move below; the engine owns the store, so this pointer is valid until
        // the engine is reset.
        store = memory.get();
        engine::Engine::Options options;
        options.seed = 7;
        options.diagnostics = &diagnostics;
        options.store = std::move(memory);
        engine = std::make_unique<engine::Engine>(std::move(options));
        engine->SetShared<DeviceSettings>(&settings);
    }
    ~DeviceFixture() { engine.reset(); }

    DeviceCallManager& manager() { return DeviceCallManager::share(*engine); }

    TempFile configFile;
    std::ostringstream diagnostics;
    DeviceSettings settings;
    engine::MemoryStore* store = nullptr;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace devicetest
