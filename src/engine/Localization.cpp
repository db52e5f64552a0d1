/*
 * Loads one table of texts per language from JSON files in a folder and looks texts up in the
 * current language. Load gives every listed language a table, even when its file fails, by copying
 * the fallback's or leaving it empty. Get then searches only the current language's table and
 * answers with the key itself when nothing is found, which is also what happens before Load.
 * Problems go to the diagnostics stream rather than to the caller as exceptions.
 */
#include "engine/Localization.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Load depends on this being the first entry: its table has to be read before another language can
// copy it.
constexpr std::string_view fallbackLanguage = Localization::languages[0];

bool IsLanguage(std::string_view name) {
    return std::find(Localization::languages.begin(), Localization::languages.end(), name) !=
           Localization::languages.end();
}

// The parser quotes what it last read, which for a broken file may be broken UTF-8; the log
// should stay readable.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c < ' ' || c > '~') c = '?';
    }
    return out;
}

// One table from one file, or nullopt with the reason in `error`. Nothing thrown here may
// reach the caller: a bad asset must never take the game down.
std::optional<std::map<std::string, std::string, std::less<>>> ReadTable(
    const std::filesystem::path& file, std::string& error) {
    try {
        std::error_code code;
        // With an error code the check reports a failure as false instead of throwing.
        if (!std::filesystem::is_regular_file(file, code)) {
            error = "is missing or not a file";
            return std::nullopt;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot be opened";
            return std::nullopt;
        }
        const nlohmann::json json = nlohmann::json::parse(in);
        if (!json.is_object()) {
            error = "is not a JSON object of key -> text";
            return std::nullopt;
        }
        std::map<std::string, std::string, std::less<>> table;
        for (const auto& [key, text] : json.items()) {
            // One value that is not a text rejects the whole file, including the entries already
            // collected.
            if (!text.is_string()) {
                error = "the value of \"" + Printable(key) + "\" is not a text";
                return std::nullopt;
            }
            table.emplace(key, text.get<std::string>());
        }
        return table;
    } catch (const std::exception& e) {
        // Parse errors land here, an empty file among them, since empty input is not valid JSON.
        error = "is not valid JSON (" + Printable(e.what()) + ")";
        return std::nullopt;
    }
}

}  // namespace

Localization::Localization(std::ostream& diagnostics) : diagnostics_(diagnostics) {}

// May be called again to reload; the chosen language is kept. True means at least one file was
// read, not that all were.
bool Localization::Load(const std::filesystem::path& folder) {
    tables_.clear();
    // Forgetting the reported keys lets a text still missing after a reload be logged again.
    reported_.clear();

    bool anyRead = false;
    bool fallbackRead = false;
    for (std::string_view language : languages) {
        const std::filesystem::path file = folder / (std::string(language) + ".json");
        std::string error;
        std::optional<Table> table = ReadTable(file, error);
        if (table) {
            anyRead = true;
            fallbackRead = fallbackRead || language == fallbackLanguage;
            tables_.emplace(language, std::move(*table));
            continue;
        }
        // English is read first, so the fallback for the others is already known here.
        diagnostics_ << "Localization: " << file.string() << " " << error << "; ";
        if (language != fallbackLanguage && fallbackRead) {
            diagnostics_ << language << " shows the " << fallbackLanguage << " texts\n";
            // This is a full copy, so Has and Keys answer for this language as they do for the
            // fallback.
            tables_.emplace(language, tables_.find(fallbackLanguage)->second);
        } else {
            diagnostics_ << language << " shows keys instead of texts\n";
            tables_.emplace(language, Table{});
        }
    }
    return anyRead;
}

// An unlisted name leaves the current language unchanged. The check uses the fixed list, not the
// loaded tables, so a language can be chosen before Load.
bool Localization::SetLanguage(std::string_view name) {
    if (!IsLanguage(name)) {
        diagnostics_ << "Localization: unknown language \"" << name << "\"; staying with "
                     << language_ << "\n";
        return false;
    }
    language_ = name;
    return true;
}

// A key missing from a table that did load is not looked up in the fallback language; the fallback
// applies to whole files only.
std::string Localization::Get(std::string_view key) {
    if (const auto table = tables_.find(language_); table != tables_.end()) {
        if (const auto text = table->second.find(key); text != table->second.end()) {
            return text->second;
        }
    }
    // A missing text is looked up every frame a label shows it; say so only the first time.
    if (reported_.find(key) == reported_.end()) {
        // Keys are remembered without their language, so one already reported stays silent after a
        // language switch.
        reported_.emplace(key);
        diagnostics_ << "Localization: no text for \"" << key << "\" in " << language_ << "\n";
    }
    return std::string(key);
}

// Unlike Get, this takes any language and logs nothing when the key is absent.
bool Localization::Has(std::string_view language, std::string_view key) const {
    const auto table = tables_.find(language);
    return table != tables_.end() && table->second.find(key) != table->second.end();
}

// Returns a sorted copy, empty when the language has no table.
std::set<std::string> Localization::Keys(std::string_view language) const {
    std::set<std::string> keys;
    if (const auto table = tables_.find(language); table != tables_.end()) {
        for (const auto& entry : table->second)
            keys.insert(entry.first);
    }
    return keys;
}

}  // namespace engine
