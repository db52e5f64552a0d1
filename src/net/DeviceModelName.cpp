/*
 * Names this device from the first source that gives a usable answer, passing over a product name
 * that is unreadable, empty or a known placeholder.
 */
#include "net/DeviceModelName.h"

#include <unistd.h>

#include <array>
#include <fstream>

namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

std::string DeviceModelName() {
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name)) {
        name = Trimmed(name);
        // Virtual machines often report a placeholder; the host name says more then.
        if (!name.empty() && name != "To Be Filled By O.E.M." && name != "System Product Name")
            return name;
    }
    // Zero-filled and offered one byte short, so the name stays null-terminated even if it is cut.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0 && host[0] != '\0') return host.data();
    return "Linux";
}
