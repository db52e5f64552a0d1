#pragma once

#include <iosfwd>
#include <string>

#include "device/DeviceInterface.h"

// Where there is no device plug-in and no browser: logs what it is told to log, keeps the
// manager's object name, and does nothing else.
class DeviceDummy final : public DeviceInterface {
public:
    // `log` is the program's debug log; it must outlive the device.
    explicit DeviceDummy(std::ostream& log) : log_(log) {}

    void PrintLog(std::string_view text) override;
    void SendGameObjectName(std::string_view name) override;
    void InitParamater(std::string_view) override {}
    void InitSetup() override {}
    void OpenOtherGameLink(std::string_view) override {}
    void OpenAllOtherGameLinks() override {}
    void OpenFacebookLink() override {}
    void ShowGameCenter() override {}
    void UpdateGameCenter(int, int) override {}

    const std::string& gameObjectName() const { return gameObjectName_; }

private:
    std::ostream& log_;
    std::string gameObjectName_;
};
