/*
 * Checks which calls Device_Android makes on its plugin, with a RecordingAndroidBridge that writes
 * them down. The device owns the bridge, while the tests keep a plain pointer to it and compare
 * its list of calls, order included, with records built by small helpers. Construction already
 * leaves two records, so a test of later calls either clears the list or expects those two first.
 * The last test covers the answers the bridge itself gives.
 */
#include "device/Device_Android.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "device/RecordingAndroidBridge.h"

namespace {

using Kind = RecordingAndroidBridge::Kind;
using Record = RecordingAndroidBridge::Record;

Record Static(std::string method, std::vector<AndroidValue> args = {}) {
    return {Kind::Static, std::move(method), std::move(args)};
}
Record Instance(std::string method, std::vector<AndroidValue> args = {}) {
    return {Kind::Instance, std::move(method), std::move(args)};
}
// The conversion to std::string is spelled out because a bare char pointer also converts to bool,
// which AndroidValue can hold as well.
std::vector<AndroidValue> Text(const char* text) {
    return {std::string(text)};
}

DeviceConfig Config() {
    DeviceConfig config;
    config.firstUnitId = "unit-one";
    config.secondUnitId = "unit-two";
    config.applicationKey = "0a1b2c3d4";
    return config;
}

struct AndroidDevice {
    explicit AndroidDevice(bool debug = false) {
        auto made =
            std::make_unique<RecordingAndroidBridge>(std::string(Device_Android::pluginClass));
        // The pointer is taken before ownership moves into the device, and it is valid as long as
        // the device lives.
        bridge = made.get();
        device = std::make_unique<Device_Android>(std::move(made), Config(), debug);
    }
    RecordingAndroidBridge* bridge = nullptr;
    std::unique_ptr<Device_Android> device;
};

TEST(DeviceAndroid, ConstructionSwitchesDebugLoggingOffAndMakesThePlugin) {
    AndroidDevice a;
    EXPECT_EQ(a.bridge->className(), "com.vandrel.android.device.DeviceManager");
    // The static switch has to be called before the plugin instance is made.
    EXPECT_EQ(a.bridge->calls(),
              (std::vector<Record>{Static("DebugEnable", {false}), {Kind::NewInstance, "", {}}}));
}

TEST(DeviceAndroid, EachOperationIsOnePluginCallWithItsArguments) {
    AndroidDevice a;
    a.bridge->ClearCalls();
    a.device->SendGameObjectName("DeviceCall Manager");
    a.device->InitParamater("extra");
    a.device->InitSetup();
    a.device->OpenOtherGameLink("com.tarnwick.alpha");
    a.device->OpenAllOtherGameLinks();
    a.device->OpenFacebookLink();
    a.device->ShowGameCenter();
    a.device->UpdateGameCenter(2, 900);
    a.device->PrintLog("not while debug logging is off");
    // Nine device calls give nine records, but not one for one: InitSetup becomes four, five
    // others give one each, and ShowGameCenter, UpdateGameCenter and the PrintLog without debug
    // logging leave none.
    EXPECT_EQ(a.bridge->calls(), (std::vector<Record>{
                                     Instance("SendGameObjectName", Text("DeviceCall Manager")),
                                     Instance("InitParamater", Text("extra")),
                                     // The set-up values in their order, then the start.
                                     Instance("InitParamater", Text("unit-one")),
                                     Instance("InitParamater", Text("unit-two")),
                                     Instance("InitParamater", Text("0a1b2c3d4")),
                                     Instance("InitSetup"),
                                     Instance("OpenOtherGameLink", Text("com.tarnwick.alpha")),
                                     Instance("OpenAllOtherGameLinks"),
                                     Instance("OpenFacebookLink"),
                                 }));
}

TEST(DeviceAndroid, PrintLogReachesThePluginOnlyWithDebugLogging) {
    AndroidDevice a(true);
    EXPECT_EQ(a.bridge->calls().front(), Static("DebugEnable", {true}));
    a.bridge->ClearCalls();
    a.device->PrintLog("board 1 docked");
    EXPECT_EQ(a.bridge->calls(), std::vector<Record>{Instance("PrintLog", Text("board 1 docked"))});
}

TEST(DeviceAndroid, TheManagerSetsUpThePluginWhenItIsMade) {
    devicetest::DeviceFixture f;
    RecordingAndroidBridge* bridge = nullptr;
    // The factory has to be set before manager() is called, because the manager makes its device
    // then. It leaves out the debug argument, and DebugEnable is expected with false.
    f.settings.makeDevice = [&](const DeviceConfig& config, std::ostream&) {
        auto made =
            std::make_unique<RecordingAndroidBridge>(std::string(Device_Android::pluginClass));
        bridge = made.get();
        return std::make_unique<Device_Android>(std::move(made), config);
    };
    DeviceCallManager& manager = f.manager();
    ASSERT_NE(bridge, nullptr);
    // WriteReview takes no argument: the manager supplies this game's package name, and the plugin
    // sees an ordinary OpenOtherGameLink.
    manager.WriteReview();
    // The values come from the settings file of the test fixture.
    EXPECT_EQ(bridge->calls(), (std::vector<Record>{
                                   Static("DebugEnable", {false}),
                                   {Kind::NewInstance, "", {}},
                                   Instance("SendGameObjectName", Text("DeviceCall Manager")),
                                   Instance("InitParamater", Text("unit-one")),
                                   Instance("InitParamater", Text("unit-two")),
                                   Instance("InitParamater", Text("0a1b2c3d4")),
                                   Instance("InitSetup"),
                                   Instance("OpenOtherGameLink", Text("com.tarnwick.tessilo")),
                               }));
}

TEST(RecordingAndroidBridge, AnswersWhatItWasToldOrTheEmptyValue) {
    RecordingAndroidBridge bridge("some.Plugin");
    // The type asked for decides what an unknown method answers.
    EXPECT_EQ(bridge.CallStatic("Flag", {}, AndroidType::Bool), AndroidValue(false));
    EXPECT_EQ(bridge.CallStatic("Number", {}, AndroidType::Int), AndroidValue(0));
    EXPECT_EQ(bridge.CallStatic("Name", {}, AndroidType::String), AndroidValue(std::string()));
    bridge.SetResult("Flag", true);
    // A result of any kind can be set for a name; the mismatch shows when an Int is asked for and
    // 0 comes back.
    bridge.SetResult("Number", std::string("not a number"));
    EXPECT_EQ(bridge.CallStatic("Flag", {}, AndroidType::Bool), AndroidValue(true));
    EXPECT_EQ(bridge.CallStatic("Number", {}, AndroidType::Int), AndroidValue(0))
        << "an answer of the wrong kind is no answer";
    // Without an instance, instance methods answer nothing.
    EXPECT_EQ(bridge.Call("Flag", {}, AndroidType::Bool), AndroidValue(false));
    // The answer set before the instance existed still holds; making the instance is what lets
    // Call give it.
    bridge.NewInstance();
    EXPECT_EQ(bridge.Call("Flag", {}, AndroidType::Bool), AndroidValue(true));
}

}  // namespace
