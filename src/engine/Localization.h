#pragma once

#include <array>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Text tables per language, loaded from assets/lang/<Language>.json (one flat JSON object of
// key -> UTF-8 text). Texts shown to the player are keys beginning "k_"; a key missing from the
// current table shows as the key itself and is reported once.
class Localization final {
public:
    // The table names, also the file names without ".json". English first: it is what the
    // other languages fall back to when their file cannot be read.
    static constexpr std::array<std::string_view, 3> languages = {"English", "Chinese-T",
                                                                  "Chinese-S"};

    explicit Localization(std::ostream& diagnostics);

    // Loads every table in the folder, replacing what was loaded before. A file that is missing
    // or malformed gets one message and its language shows the English texts instead. Answers
    // false when no table could be read. Never throws.
    bool Load(const std::filesystem::path& folder);
    // "English", "Chinese-T" or "Chinese-S". An unknown name gets a message, keeps the current
    // language and answers false.
    bool SetLanguage(std::string_view name);
    const std::string& language() const { return language_; }
    // The text of the key in the current language, or the key itself (reported once per key).
    std::string Get(std::string_view key);
    bool Has(std::string_view language, std::string_view key) const;
    // Empty for a language that is not one of `languages`.
    std::set<std::string> Keys(std::string_view language) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    std::ostream& diagnostics_;
    std::map<std::string, Table, std::less<>> tables_;
    std::string language_ = "English";
    std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
