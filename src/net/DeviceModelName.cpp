#include "net/DeviceModelName.h"

#include <unistd.h>

#include <array>
#include <fstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// A page's host is "emscripten" to the program: the browser's own words say more to the other
// player.
// clang-format off
EM_JS(void, tessilo_browser_device, (char* out, int size), {
    const agent = navigator.userAgent || "";
    const name = /iPhone/.test(agent) ? "iPhone" : /iPad/.test(agent) ? "iPad" :
                 /Android/.test(agent) ? "Android" : "Browser";
    stringToUTF8(name, out, size);
});
// clang-format on
#endif

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

std::string DeviceModelName() {
#ifdef __EMSCRIPTEN__
    char browser[32];
    tessilo_browser_device(browser, sizeof browser);
    return browser;
#endif
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name)) {
        name = Trimmed(name);
        // Virtual machines often report a placeholder; the host name says more then.
        if (!name.empty() && name != "To Be Filled By O.E.M." && name != "System Product Name")
            return name;
    }
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0 && host[0] != '\0') return host.data();
    return "Linux";
}
