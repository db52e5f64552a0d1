/*
 * Drives DeviceDesktop, and in the last test DeviceDummy, through link, setup and log calls, then
 * checks the addresses that came out and the text that was logged. A desktop device is built from
 * a DeviceConfig of pages, an open function and a log stream. With no open function the addresses
 * collect in recordedAddresses(); with one, the function receives the address and its bool answer
 * tells whether the page opened. The stream is declared before the device because the device
 * writes to it during later calls.
 */
#include "device/DeviceDesktop.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "device/DeviceDummy.h"

namespace {

// Returns a fresh config on each call, so a test can clear or change one page without affecting
// another test.
DeviceConfig Pages() {
    DeviceConfig config;
    config.storePage = "https://store.test/details";
    config.makerPage = "https://store.test/maker";
    config.socialPage = "https://social.test/tessilo";
    return config;
}

TEST(DeviceDesktop, WithoutAnOpenFunctionTheAddressesAreKeptInOrder) {
    std::ostringstream log;
    // The empty braces stand for an empty open function, which is what makes the device record
    // addresses instead of handing them on.
    DeviceDesktop device(Pages(), {}, log);
    device.OpenOtherGameLink("com.tarnwick.alpha");
    device.OpenAllOtherGameLinks();
    device.OpenFacebookLink();
    EXPECT_EQ(
        device.recordedAddresses(),
        (std::vector<std::string>{"https://store.test/details?id=com.tarnwick.alpha",
                                  "https://store.test/maker", "https://social.test/tessilo"}));
    EXPECT_EQ(log.str(), "");
}

TEST(DeviceDesktop, TheStoreLinkCarriesThePackageInTheQueryKeyId) {
    DeviceConfig config = Pages();
    config.storePage = "https://store.test/apps?hl=en";
    // This page already has a query, so the id is joined with "&"; the plain page in the test
    // above gets "?id=" instead.
    EXPECT_EQ(config.StorePageOf("com.tarnwick.beta"),
              "https://store.test/apps?hl=en&id=com.tarnwick.beta");
    // An empty package or an empty page yields an empty address, never half a link.
    EXPECT_EQ(config.StorePageOf(""), "");
    config.storePage.clear();
    EXPECT_EQ(config.StorePageOf("com.tarnwick.beta"), "");
}

TEST(DeviceDesktop, AnEmptyAddressOpensNothingAndSaysSo) {
    struct Case {
        const char* what;
        void (*call)(DeviceDesktop&);
        void (*clear)(DeviceConfig&);
    };
    // The "no package" case clears nothing: its config is whole, and the empty argument alone must
    // stop the opening.
    const Case cases[] = {
        {"store page", [](DeviceDesktop& d) { d.OpenOtherGameLink("com.tarnwick.alpha"); },
         [](DeviceConfig& c) { c.storePage.clear(); }},
        {"no package", [](DeviceDesktop& d) { d.OpenOtherGameLink(""); }, [](DeviceConfig&) {}},
        {"maker page", [](DeviceDesktop& d) { d.OpenAllOtherGameLinks(); },
         [](DeviceConfig& c) { c.makerPage.clear(); }},
        {"social page", [](DeviceDesktop& d) { d.OpenFacebookLink(); },
         [](DeviceConfig& c) { c.socialPage.clear(); }},
    };
    for (const Case& c : cases) {
        DeviceConfig config = Pages();
        c.clear(config);
        std::ostringstream log;
        int opened = 0;
        // The function counts the call and answers success, so an address passed on wrongly shows
        // up in the count.
        DeviceDesktop device(
            config, [&](std::string_view) { return ++opened, true; }, log);
        c.call(device);
        EXPECT_EQ(opened, 0) << c.what;
        EXPECT_TRUE(device.recordedAddresses().empty()) << c.what;
        EXPECT_NE(log.str().find("nothing opens"), std::string::npos)
            << c.what << ": " << log.str();
    }
}

TEST(DeviceDesktop, APageTheSystemRefusesIsReportedWithoutItsAddress) {
    std::ostringstream log;
    std::vector<std::string> asked;
    DeviceDesktop device(
        Pages(), [&](std::string_view a) { return asked.emplace_back(a), false; }, log);
    device.OpenFacebookLink();
    EXPECT_EQ(asked, std::vector<std::string>{"https://social.test/tessilo"});
    EXPECT_NE(log.str().find("did not open the game's social page"), std::string::npos);
    // The log names the page by its role; not even the host may appear.
    EXPECT_EQ(log.str().find("social.test"), std::string::npos);
}

TEST(DeviceDesktop, ThereIsNoPluginToSetUpAndNoLeaderboard) {
    std::ostringstream log;
    int opened = 0;
    DeviceDesktop device(
        Pages(), [&](std::string_view) { return ++opened, true; }, log);
    device.SendGameObjectName("DeviceCall Manager");
    device.InitParamater("value");
    device.InitSetup();
    device.ShowGameCenter();
    device.UpdateGameCenter(1, 100);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(device.gameObjectName(), "DeviceCall Manager");
    device.PrintLog("a line");
    // Being an exact match, this also proves that the setup and leaderboard calls above logged
    // nothing.
    EXPECT_EQ(log.str(), "a line\n");
}

TEST(DeviceDummy, LogsItsLinesAndTheNameAndDoesNothingElse) {
    std::ostringstream log;
    DeviceDummy device(log);
    device.PrintLog("first");
    device.SendGameObjectName("DeviceCall Manager");
    device.InitParamater("secret-ish");
    device.InitSetup();
    device.OpenOtherGameLink("com.tarnwick.alpha");
    device.OpenAllOtherGameLinks();
    device.OpenFacebookLink();
    device.ShowGameCenter();
    device.UpdateGameCenter(1, 2);
    EXPECT_EQ(device.gameObjectName(), "DeviceCall Manager");
    // The exact text leaves no room for the parameter value or for a line from the link calls.
    EXPECT_EQ(log.str(), "first\nDeviceDummy: messages go to \"DeviceCall Manager\"\n");
}

}  // namespace
