#pragma once

#include <mutex>
#include <string>
#include <vector>

// A message list for developer diagnostics, shared by the whole program and safe to write from
// several threads. It starts with room for 20 messages and grows by 20 when full.
class PrintLog final {
public:
    static constexpr int growth = 20;

    PrintLog() = delete;

    static void Message(std::string msg);
    static void Clear();
    // The list itself, empty entries after the last message included.
    static std::vector<std::string> GetLog();
    static int logCount();

private:
    static std::mutex lock_;
    static std::vector<std::string> logData_;
    static int logCount_;
};
