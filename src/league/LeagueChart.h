#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "engine/Image.h"
#include "league/LeagueSettings.h"
#include "league/LeagueSummary.h"

namespace league {

// The league's picture: on the left each level's rating with its 95 % interval, on the right
// the win-rate matrix as a heat map (what the row's level scored against the column's). Laid
// out as nodes of an engine of its own and drawn by the game's renderer with SDL's software
// renderer into memory, in the game's fonts: no display is needed.
class LeagueChart final {
public:
    static constexpr int width = 1280;
    static constexpr int height = 640;

    // None, said on `errors`, when SDL cannot draw.
    static std::optional<engine::Image> Draw(const Settings& settings, const Summary& summary,
                                             std::ostream& errors);
    static bool Write(const std::filesystem::path& file, const Settings& settings,
                      const Summary& summary, std::ostream& errors);
};

}  // namespace league
