/*
 * Forwards device requests by method name to one plug-in object reached through the bridge. The
 * constructor copies the set-up values out of the config, and InitSetup hands them over later, so
 * the config needn't outlive construction.
 */
#include "device/Device_Android.h"

#include <utility>

Device_Android::Device_Android(std::unique_ptr<AndroidBridge> bridge, const DeviceConfig& config,
                               bool debugLogging)
    : bridge_(std::move(bridge)),
      firstUnitId_(config.firstUnitId),
      secondUnitId_(config.secondUnitId),
      applicationKey_(config.applicationKey),
      debugLogging_(debugLogging) {
    // A static call needs no instance, so the debug flag is set before the plug-in object is
    // constructed.
    bridge_->CallStatic("DebugEnable", {debugLogging_}, AndroidType::Void);
    bridge_->NewInstance();
}

void Device_Android::CallVoid(std::string_view method, std::vector<AndroidValue> args) {
    bridge_->Call(method, args, AndroidType::Void);
}

void Device_Android::PrintLog(std::string_view text) {
    if (debugLogging_) CallVoid("PrintLog", {std::string(text)});
}

void Device_Android::SendGameObjectName(std::string_view name) {
    CallVoid("SendGameObjectName", {std::string(name)});
}

void Device_Android::InitParamater(std::string_view text) {
    CallVoid("InitParamater", {std::string(text)});
}

void Device_Android::InitSetup() {
    // The values travel without a key, so only their order tells them apart; empty ones are sent
    // too, which keeps the positions.
    InitParamater(firstUnitId_);
    InitParamater(secondUnitId_);
    InitParamater(applicationKey_);
    CallVoid("InitSetup");
}

void Device_Android::OpenOtherGameLink(std::string_view id) {
    CallVoid("OpenOtherGameLink", {std::string(id)});
}

void Device_Android::OpenAllOtherGameLinks() {
    CallVoid("OpenAllOtherGameLinks");
}

void Device_Android::OpenFacebookLink() {
    CallVoid("OpenFacebookLink");
}
