#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "device/AndroidBridge.h"

// The stand-in for an Android plug-in where there is none (the desktop, headless runs, tests):
// it keeps every call with its arguments, in order, and answers what it was told to answer, or
// the empty value (false, 0, empty text) for a method it was told nothing about. So on the
// desktop the consent plug-in reports itself not initialised.
class RecordingAndroidBridge final : public AndroidBridge {
public:
    enum class Kind { Static, NewInstance, Instance };
    struct Record {
        Kind kind = Kind::Static;
        std::string method;  // empty for NewInstance
        std::vector<AndroidValue> args;

        bool operator==(const Record&) const = default;
    };

    explicit RecordingAndroidBridge(std::string className) : className_(std::move(className)) {}

    const std::string& className() const override { return className_; }
    bool NewInstance() override;
    AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args,
                            AndroidType result) override;
    AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args,
                      AndroidType result) override;

    // What a method (static or not) answers from now on.
    void SetResult(std::string_view method, AndroidValue value);
    const std::vector<Record>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool hasInstance() const { return hasInstance_; }

private:
    AndroidValue Answer(std::string_view method, AndroidType result) const;

    std::string className_;
    std::vector<Record> calls_;
    std::map<std::string, AndroidValue, std::less<>> results_;
    bool hasInstance_ = false;
};
