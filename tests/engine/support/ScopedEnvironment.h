/*
 * Saves a variable's earlier state, changes it, and restores that state on destruction.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace engine_test {

// Sets or clears one environment variable for a scope.
class ScopedEnvironment final {
public:
    // Copies the old value before the change, since setenv can invalidate getenv's pointer.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Not copied: the caller's string must outlive this object.
    const char* name_;
    // No value means the variable was unset, unlike one set to "".
    std::optional<std::string> old_;
};

}  // namespace engine_test
