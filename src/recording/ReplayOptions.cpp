/*
 * Turns a game's options and random state into JSON for a replay's header and back. Of and Apply
 * use the same six key names, and RandomState and RandomStateOf the same text form, so a change to
 * one half needs the other. Apply fills in defaults for what it cannot read, whereas RandomStateOf
 * refuses the whole state.
 */
#include "recording/ReplayOptions.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "settings/GameDetailConfig.h"

nlohmann::json ReplayOptions::Of(engine::Engine& engine) {
    GameDetailConfig& config = GameDetailConfig::share(engine);
    return {{"useComplexBlockType", config.useComplexBlockType()},
            {"isAttackOn", config.isAttackOn()},
            {"useDifferentBlockSequence", config.useDifferentBlockSequence()},
            {"SpecialItemRate", config.SpecialItemRate()},
            {"GameSpeed", config.GameSpeed()},
            {"AILevel", config.AILevel()}};
}

void ReplayOptions::Apply(engine::Engine& engine, const nlohmann::json& options) {
    GameDetailConfig& config = GameDetailConfig::share(engine);
    // A missing key or a wrong type gives true. contains has to come first, because reading a
    // missing key of a const json object is undefined.
    const auto flag = [&options](const char* key) {
        return options.contains(key) && options[key].is_boolean() ? options[key].get<bool>() : true;
    };
    // Falls back to 0 in the same cases: a GameSpeed written as the text "3" becomes 0.
    const auto number = [&options](const char* key) {
        return options.contains(key) && options[key].is_number_integer() ? options[key].get<int>()
                                                                         : 0;
    };
    config.SetUseComplexBlockType(flag("useComplexBlockType"));
    config.SetIsAttackOn(flag("isAttackOn"));
    config.SetUseDifferentBlockSequence(flag("useDifferentBlockSequence"));
    config.SetSpecialItemRate(number("SpecialItemRate"));
    config.SetGameSpeed(number("GameSpeed"));
    config.SetAILevel(number("AILevel"));
}

nlohmann::json ReplayOptions::RandomState(const engine::Random::State& state) {
    nlohmann::json words = nlohmann::json::array();
    for (std::uint64_t word : state) {
        // Sixteen digits and the closing null; 255 becomes "00000000000000ff".
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(word));
        words.push_back(text);
    }
    return words;
}

std::optional<engine::Random::State> ReplayOptions::RandomStateOf(const nlohmann::json& json) {
    engine::Random::State state{};
    if (!json.is_array() || json.size() != state.size()) return std::nullopt;
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (!json[i].is_string()) return std::nullopt;
        const std::string text = json[i].get<std::string>();
        auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), state[i], 16);
        // The whole text has to be one number that fits 64 bits: "0x1f" stops at the x and 17
        // significant digits overflow, and both are refused.
        if (status != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
    }
    return state;
}
