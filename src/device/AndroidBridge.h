#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A value handed to or answered by an Android plug-in method: nothing, a flag, an integer or a
// text.
using AndroidValue = std::variant<std::monostate, bool, int, std::string>;

// What a plug-in method answers, so that the bridge can name the method's Java signature.
enum class AndroidType { Void, Bool, Int, String };

// The game's way into one Java class of an Android plug-in: static methods by name, and methods
// of one instance of the class once it has been made. The real bridge goes through JNI and
// exists only in the Android build; elsewhere a recording stand-in takes its place.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    // The Java class, dotted ("com.example.Plugin").
    virtual const std::string& className() const = 0;
    // Makes the instance that Call reaches (the class's constructor without arguments).
    // Answers false when it could not be made; Call then does nothing.
    virtual bool NewInstance() = 0;
    // A static method of the class. A call that fails answers the empty value of `result`
    // (false, 0, empty text).
    virtual AndroidValue CallStatic(std::string_view method, const std::vector<AndroidValue>& args,
                                    AndroidType result) = 0;
    // A method of the instance made by NewInstance.
    virtual AndroidValue Call(std::string_view method, const std::vector<AndroidValue>& args,
                              AndroidType result) = 0;

    // The empty value of a result type: what a failed or unanswered call gives.
    static AndroidValue EmptyValue(AndroidType type) {
        switch (type) {
            case AndroidType::Bool:
                return false;
            case AndroidType::Int:
                return 0;
            case AndroidType::String:
                return std::string();
            case AndroidType::Void:
                break;
        }
        return std::monostate{};
    }
};
