#pragma once

#include <iosfwd>
#include <string_view>

namespace platform {

// Opens an address (a store page, the game's social page) in the system's browser or store
// application. An empty address opens nothing and says so; answers whether the system took it.
bool OpenUrl(std::string_view address, std::ostream& diagnostics);

}  // namespace platform
