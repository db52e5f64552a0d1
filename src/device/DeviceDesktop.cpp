/*
 * Turns page requests into addresses from the config and passes them all through Open, which
 * either logs a reason, records the address or hands it to the platform function. Messages use the
 * page's description, so addresses stay out of the log.
 */
#include "device/DeviceDesktop.h"

#include <ostream>
#include <utility>

DeviceDesktop::DeviceDesktop(DeviceConfig config, OpenAddress openAddress, std::ostream& log)
    : config_(std::move(config)), openAddress_(std::move(openAddress)), log_(log) {}

void DeviceDesktop::PrintLog(std::string_view text) {
    log_ << text << "\n";
}

void DeviceDesktop::OpenOtherGameLink(std::string_view id) {
    if (id.empty()) {
        log_ << "tessilo: no game was named for the store page, so nothing opens\n";
        return;
    }
    // StorePageOf gives an empty address when no store page is configured, which Open then
    // reports.
    Open(config_.StorePageOf(id), "the store page");
}

void DeviceDesktop::OpenAllOtherGameLinks() {
    Open(config_.makerPage, "the store's page of our games");
}

void DeviceDesktop::OpenFacebookLink() {
    Open(config_.socialPage, "the game's social page");
}

void DeviceDesktop::Open(const std::string& address, std::string_view what) {
    if (address.empty()) {
        log_ << "tessilo: no address is set for " << what << ", so nothing opens\n";
        return;
    }
    if (!openAddress_) {
        recorded_.push_back(address);
        return;
    }
    if (!openAddress_(address)) log_ << "tessilo: the system did not open " << what << "\n";
}
