/*
 * Logs each plug-in call first and then answers from a table keyed by method name, so a call is on
 * record even when its answer is the empty value. Static and instance calls share that table, but
 * instance calls reach it only after NewInstance.
 */
#include "device/RecordingAndroidBridge.h"

bool RecordingAndroidBridge::NewInstance() {
    calls_.push_back({Kind::NewInstance, {}, {}});
    hasInstance_ = true;
    return true;
}

AndroidValue RecordingAndroidBridge::CallStatic(std::string_view method,
                                                const std::vector<AndroidValue>& args,
                                                AndroidType result) {
    calls_.push_back({Kind::Static, std::string(method), args});
    return Answer(method, result);
}

AndroidValue RecordingAndroidBridge::Call(std::string_view method,
                                          const std::vector<AndroidValue>& args,
                                          AndroidType result) {
    calls_.push_back({Kind::Instance, std::string(method), args});
    // As the real bridge: without an instance there is nothing to call.
    if (!hasInstance_) return EmptyValue(result);
    return Answer(method, result);
}

// A later value for the same method replaces the earlier one. Its type is not checked here but
// when the method is called.
void RecordingAndroidBridge::SetResult(std::string_view method, AndroidValue value) {
    results_[std::string(method)] = std::move(value);
}

AndroidValue RecordingAndroidBridge::Answer(std::string_view method, AndroidType result) const {
    const auto it = results_.find(method);
    if (it == results_.end()) return EmptyValue(result);
    // An answer of another type than the method's is no answer.
    if (AndroidBridge::EmptyValue(result).index() != it->second.index()) return EmptyValue(result);
    return it->second;
}
