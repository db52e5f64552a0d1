#pragma once

#include <memory>
#include <string_view>

#include "device/AndroidBridge.h"

namespace engine {
class Engine;
}

// The game's thin bridge to the consent plug-in, which asks for, shows and keeps the user's
// privacy consent. Each operation is one static method of the plug-in class. The handle to the
// plug-in is made once per engine, on first use, from the engine's DeviceSettings; without one
// a stand-in answers that the plug-in is not initialised.
class AdPrivacy final {
public:
    static constexpr std::string_view pluginClass = "com.vandrel.android.ad.ConsentPlugin";

    explicit AdPrivacy(std::unique_ptr<AndroidBridge> plugin) : plugin_(std::move(plugin)) {}

    // Reopens the plug-in's consent form.
    static void ChangePrivacy();
    // The plug-in has finished its set-up.
    static bool IsInitialized();
    // The user is subject to the European consent rules.
    static bool IsEU();
    // Development aid: the plug-in treats the user as inside (true) or outside the EU.
    static void ConsentDebugIsEU(bool state);

    // The same on a given engine.
    static void ChangePrivacy(engine::Engine& engine);
    static bool IsInitialized(engine::Engine& engine);
    static bool IsEU(engine::Engine& engine);
    static void ConsentDebugIsEU(engine::Engine& engine, bool state);

private:
    static AndroidBridge& Plugin(engine::Engine& engine);
    static bool Flag(engine::Engine& engine, std::string_view method);

    std::unique_ptr<AndroidBridge> plugin_;
};
