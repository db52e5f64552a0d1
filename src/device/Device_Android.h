#pragma once

#include <memory>
#include <string_view>

#include "device/AndroidBridge.h"
#include "device/DeviceConfig.h"
#include "device/DeviceInterface.h"

// The device on Android: every operation goes to the device plug-in, one instance of the
// plug-in class made when this device is. The plug-in keeps the social page's address and
// opens store pages itself; the leaderboard does not exist on this platform.
class Device_Android final : public DeviceInterface {
public:
    static constexpr std::string_view pluginClass = "com.vandrel.android.device.DeviceManager";

    // `bridge` reaches pluginClass. The plug-in's own debug logging is off in every build, and
    // PrintLog only reaches the plug-in while it is on.
    Device_Android(std::unique_ptr<AndroidBridge> bridge, const DeviceConfig& config,
                   bool debugLogging = false);

    void PrintLog(std::string_view text) override;
    void SendGameObjectName(std::string_view name) override;
    void InitParamater(std::string_view text) override;
    // Hands the plug-in the two unit identifiers and the application key, then starts it.
    void InitSetup() override;
    void OpenOtherGameLink(std::string_view id) override;
    void OpenAllOtherGameLinks() override;
    void OpenFacebookLink() override;
    void ShowGameCenter() override {}
    void UpdateGameCenter(int, int) override {}

private:
    void CallVoid(std::string_view method, std::vector<AndroidValue> args = {});

    std::unique_ptr<AndroidBridge> bridge_;
    std::string firstUnitId_;
    std::string secondUnitId_;
    std::string applicationKey_;
    bool debugLogging_ = false;
};
