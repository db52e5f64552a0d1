/*
 * Writes log text and the receiving object's name as lines to the borrowed stream.
 */
#include "device/DeviceDummy.h"

#include <ostream>

void DeviceDummy::PrintLog(std::string_view text) {
    log_ << text << "\n";
}

void DeviceDummy::SendGameObjectName(std::string_view name) {
    gameObjectName_ = name;
    log_ << "DeviceDummy: messages go to \"" << name << "\"\n";
}
