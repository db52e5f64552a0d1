#pragma once

// The real bridge exists only in the Android build; everywhere else RecordingAndroidBridge
// stands in for the plug-ins.
#ifdef __ANDROID__

#include <jni.h>

#include <memory>
#include <string>

#include "device/AndroidBridge.h"

// One Java class of a plug-in reached through JNI. Calls come from the game's main thread,
// which the platform has attached to the Java VM. Java exceptions are cleared and the call
// answers the empty value.
class JniAndroidBridge final : public AndroidBridge {
public:
    // Loads `className` through the activity's class loader (the system class loader of a
    // native thread does not see the application's classes). Answers nullptr when the class
    // cannot be found.
    static std::unique_ptr<JniAndroidBridge> ForClass(JavaVM* vm, jobject activity,
                                                      std::string className);
    ~JniAndroidBridge() override;

    const std::string& className() const override { return className_; }
    bool NewInstance() override;
    AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args,
                            AndroidType result) override;
    AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args,
                      AndroidType result) override;

private:
    JniAndroidBridge(JavaVM* vm, jclass pluginClass, std::string className);
    JNIEnv* Env() const;
    AndroidValue Invoke(jobject target, std::string_view method,
                        const std::vector<AndroidValue>& args, AndroidType result);

    JavaVM* vm_ = nullptr;
    jclass class_ = nullptr;      // global reference
    jobject instance_ = nullptr;  // global reference, once made
    std::string className_;
};

#endif  // __ANDROID__
