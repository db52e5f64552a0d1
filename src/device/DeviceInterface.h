#pragma once

#include <string_view>

// The device services the game asks the platform for, in the order the plug-in knows them.
// Device_Android forwards them to the device plug-in; DeviceDesktop opens pages in the user's
// browser; DeviceDummy stands in where there is neither.
class DeviceInterface {
public:
    virtual ~DeviceInterface() = default;

    // A line for the device's log.
    virtual void PrintLog(std::string_view text) = 0;
    // The name under which the manager receives messages from the plug-in.
    virtual void SendGameObjectName(std::string_view name) = 0;
    // One set-up value for the plug-in; all of them come before InitSetup.
    virtual void InitParamater(std::string_view text) = 0;
    // Starts the plug-in's services with the values given.
    virtual void InitSetup() = 0;
    // The store page of the package `id`.
    virtual void OpenOtherGameLink(std::string_view id) = 0;
    // The store's page of the maker's games.
    virtual void OpenAllOtherGameLinks() = 0;
    // The game's page on the social network.
    virtual void OpenFacebookLink() = 0;
    virtual void ShowGameCenter() = 0;
    virtual void UpdateGameCenter(int leaderboard, int score) = 0;
};
