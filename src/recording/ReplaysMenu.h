#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

namespace engine {
class Localization;
class Node;
}  // namespace engine

// The main menu's list of recent replays, newest first: when each game was played, which game it
// was and its scores. Choosing one plays it in its own scene; one this version cannot play says
// so in the panel and nothing else happens.
class ReplaysMenu final : public engine::Component {
public:
    static constexpr std::size_t shownReplays = 5;

    // --- set with the scene ---
    // Buttons with a caption "Text", one a replay; those without a replay are hidden.
    std::array<engine::Node*, shownReplays> entries{};
    engine::Node* note = nullptr;  // says when there are none or one cannot be played

    // Reads the library's folder again; whenever the panel shows.
    void Refresh();
    // Plays the replay of the entry, once the frame has ended (its scene replaces this one).
    void Choose(std::size_t entry);
    // An entry's two lines: the local date and time, then the game and its scores.
    static std::string Describe(const nlohmann::json& header, engine::Localization& texts);

protected:
    void OnEnable() override;

private:
    void SayUnplayable(const std::filesystem::path& file, const std::string& error);

    std::vector<std::filesystem::path> files_;
};
