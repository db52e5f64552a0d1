#pragma once

#include <filesystem>

namespace engine {

// Where the game's data (language tables, ...) lives: $TESSILO_ASSETS when set; else the
// installed folder beside the program (<prefix>/share/tessilo/assets for <prefix>/bin/tessilo);
// else the source tree the program was built from.
std::filesystem::path FindAssetsFolder();

// The web page's files, which a host serves to phones: $TESSILO_WEB_SITE when set; else the
// installed folder beside the program (<prefix>/share/tessilo/web); else the page built in the
// source tree the program was built from (build/web/site), which may not exist.
std::filesystem::path FindWebSiteFolder();

// The player's own configuration of the game: $XDG_CONFIG_HOME/tessilo when that is an absolute
// path, else ~/.config/tessilo.
std::filesystem::path UserConfigFolder();

}  // namespace engine
