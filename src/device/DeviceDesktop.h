#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "device/DeviceConfig.h"
#include "device/DeviceInterface.h"

// The device on a desktop machine: store pages and the social page open in the user's browser
// through the platform's "open address" function; there is no plug-in to set up and no
// leaderboard. Without that function (headless runs) the addresses are only kept, in order.
class DeviceDesktop final : public DeviceInterface {
public:
    // Answers whether the system took the address.
    using OpenAddress = std::function<bool(std::string_view address)>;

    // `log` is the program's debug log; it must outlive the device.
    DeviceDesktop(DeviceConfig config, OpenAddress openAddress, std::ostream& log);

    void PrintLog(std::string_view text) override;
    void SendGameObjectName(std::string_view name) override { gameObjectName_ = name; }
    void InitParamater(std::string_view) override {}
    void InitSetup() override {}
    void OpenOtherGameLink(std::string_view id) override;
    void OpenAllOtherGameLinks() override;
    void OpenFacebookLink() override;
    void ShowGameCenter() override {}
    void UpdateGameCenter(int, int) override {}

    const std::string& gameObjectName() const { return gameObjectName_; }
    // What was asked to open with no "open address" function set.
    const std::vector<std::string>& recordedAddresses() const { return recorded_; }

private:
    // `what` names the page in messages; the address itself is never logged.
    void Open(const std::string& address, std::string_view what);

    DeviceConfig config_;
    OpenAddress openAddress_;
    std::ostream& log_;
    std::string gameObjectName_;
    std::vector<std::string> recorded_;
};
