/*
 * Reads the device settings from one JSON file and builds store page addresses from them. Load
 * takes the file's whole text, parses it without exceptions and runs the field readers in turn,
 * each returning a refusal or nothing. The first refusal discards the values already read, so a
 * caller gets either every accepted setting or the empty defaults. Messages carry the setting's
 * name and the kind of problem, never its content.
 */
#include "device/DeviceConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

#include "engine/Assets.h"

namespace {

using nlohmann::json;

// Why a file was refused; said without any value from it.
struct Refusal {
    std::string reason;
};

// An absent or null key counts as success and leaves `out` as it was; a value of another kind,
// such as 12 for "storePage", is refused.
std::optional<Refusal> ReadText(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) return Refusal{std::string("\"") + key + "\" is not a text"};
    out = it->get<std::string>();
    return std::nullopt;
}

std::optional<Refusal> ReadGames(const json& object, std::vector<DeviceConfig::OtherGame>& out) {
    const auto it = object.find("otherGames");
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) return Refusal{"\"otherGames\" is not a list"};
    for (const json& entry : *it) {
        const auto name = entry.is_object() ? entry.find("name") : entry.end();
        const auto package = entry.is_object() ? entry.find("package") : entry.end();
        // The tests run left to right, so neither iterator is dereferenced until the entry is
        // known to be an object holding both keys.
        if (!entry.is_object() || name == entry.end() || package == entry.end() ||
            !name->is_string() || !package->is_string() || name->get<std::string>().empty() ||
            package->get<std::string>().empty()) {
            return Refusal{"an entry of \"otherGames\" lacks its \"name\" or \"package\" text"};
        }
        // Entries before a bad one are already in `out` by the time of the refusal; Load drops the
        // whole config, so they don't reach the caller.
        out.push_back({name->get<std::string>(), package->get<std::string>()});
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports a missing path as false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return std::nullopt;
    // An empty file comes back as "" rather than nullopt, so Load reports it as malformed, not as
    // unreadable.
    return contents.str();
}

// Taking unsigned char keeps bytes above 127 from reaching isxdigit as negative values, which is
// undefined. Empty text passes, so the caller checks the length itself.
bool IsHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

DeviceConfig DeviceConfig::Load(const std::filesystem::path& file, std::ostream& diagnostics) {
    const std::optional<std::string> text = ReadFile(file);
    if (!text) {
        diagnostics << "tessilo: the device settings " << file
                    << " cannot be read; store pages, the social page and the plug-in's set-up "
                       "values are left empty\n";
        return {};
    }
    // The parser's own message quotes the text near the fault, which may be a secret value:
    // say only where the file is.
    const json document = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    std::optional<Refusal> refusal;
    DeviceConfig config;
    if (document.is_discarded() || !document.is_object()) {
        refusal = Refusal{"it is not a JSON object"};
    } else {
        for (auto [key, target] :
             {std::pair{"firstUnitId", &config.firstUnitId},
              std::pair{"secondUnitId", &config.secondUnitId},
              std::pair{"applicationKey", &config.applicationKey},
              std::pair{"storePage", &config.storePage}, std::pair{"makerPage", &config.makerPage},
              std::pair{"socialPage", &config.socialPage}}) {
            // Once a refusal is set the remaining keys are skipped, so the message gives the first
            // problem in this order.
            if (!refusal) refusal = ReadText(document, key, *target);
        }
        if (!refusal) refusal = ReadGames(document, config.otherGames);
        if (!refusal && !config.applicationKey.empty() &&
            (config.applicationKey.size() != applicationKeyLength ||
             !IsHex(config.applicationKey))) {
            refusal = Refusal{"\"applicationKey\" is not 9 hexadecimal characters"};
        }
    }
    if (refusal) {
        diagnostics << "tessilo: the device settings " << file << " are malformed ("
                    << refusal->reason
                    << "); store pages, the social page and the plug-in's set-up values are left "
                       "empty\n";
        return {};
    }
    return config;
}

std::filesystem::path DeviceConfig::DefaultFile() {
    return engine::FindAssetsFolder() / "config" / "device.json";
}

std::string DeviceConfig::StorePageOf(std::string_view packageId) const {
    if (storePage.empty() || packageId.empty()) return {};
    // A page "p" gives "p?id=x", while "p?a=b" already has a query and gives "p?a=b&id=x".
    const char separator = storePage.find('?') == std::string::npos ? '?' : '&';
    return storePage + separator + "id=" + std::string(packageId);
}
