/*
 * Stores messages in a list with spare entries at its end, all under one lock; logCount_ is both
 * the number of messages and the index of the next.
 */
#include "tools/PrintLog.h"

#include <utility>

std::mutex PrintLog::lock_;
std::vector<std::string> PrintLog::logData_(PrintLog::growth);
int PrintLog::logCount_ = 0;

void PrintLog::Message(std::string msg) {
    std::lock_guard guard(lock_);
    // The 21st message finds 20 entries used and grows the list to 40 first.
    if (logCount_ >= int(logData_.size())) logData_.resize(logData_.size() + growth);
    logData_[std::size_t(logCount_)] = std::move(msg);
    ++logCount_;
}

void PrintLog::Clear() {
    std::lock_guard guard(lock_);
    logData_.assign(growth, std::string());
    logCount_ = 0;
}

std::vector<std::string> PrintLog::GetLog() {
    std::lock_guard guard(lock_);
    return logData_;
}

int PrintLog::logCount() {
    std::lock_guard guard(lock_);
    return logCount_;
}
