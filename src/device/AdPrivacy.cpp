/*
 * Sends consent requests to a Java plug-in class as static calls by name. The public operations
 * come in two forms: one takes an engine, the other forwards to it with the current engine. All of
 * them go through Plugin, which builds the bridge on first use and finds it again through the
 * engine.
 */
#include "device/AdPrivacy.h"

#include "device/DeviceSettings.h"
#include "device/RecordingAndroidBridge.h"
#include "engine/Engine.h"

AndroidBridge& AdPrivacy::Plugin(engine::Engine& engine) {
    AdPrivacy& privacy = engine.Shared<AdPrivacy>([&engine] {
        std::unique_ptr<AndroidBridge> plugin;
        const DeviceSettings* settings = engine.GetShared<DeviceSettings>();
        if (settings && settings->makeConsentBridge) plugin = settings->makeConsentBridge();
        // Reached both without a factory and when the factory returned null, so there is a bridge
        // to call either way.
        if (!plugin) plugin = std::make_unique<RecordingAndroidBridge>(std::string(pluginClass));
        return std::make_unique<AdPrivacy>(std::move(plugin));
    });
    return *privacy.plugin_;
}

bool AdPrivacy::Flag(engine::Engine& engine, std::string_view method) {
    const AndroidValue answer = Plugin(engine).CallStatic(method, {}, AndroidType::Bool);
    // An answer that holds no bool reads as false, so false can also mean that no usable answer
    // came.
    const bool* flag = std::get_if<bool>(&answer);
    return flag != nullptr && *flag;
}

void AdPrivacy::ChangePrivacy(engine::Engine& engine) {
    Plugin(engine).CallStatic("ChangePrivacy", {}, AndroidType::Void);
}

bool AdPrivacy::IsInitialized(engine::Engine& engine) {
    return Flag(engine, "IsInitialized");
}

bool AdPrivacy::IsEU(engine::Engine& engine) {
    return Flag(engine, "IsUserEU");
}

void AdPrivacy::ConsentDebugIsEU(engine::Engine& engine, bool state) {
    Plugin(engine).CallStatic("ConsentDebugIsEU", {state}, AndroidType::Void);
}

void AdPrivacy::ChangePrivacy() {
    ChangePrivacy(engine::Engine::Current());
}

bool AdPrivacy::IsInitialized() {
    return IsInitialized(engine::Engine::Current());
}

bool AdPrivacy::IsEU() {
    return IsEU(engine::Engine::Current());
}

void AdPrivacy::ConsentDebugIsEU(bool state) {
    ConsentDebugIsEU(engine::Engine::Current(), state);
}
