#pragma once

#include <string>

namespace engine {
class Engine;
}

// The text font of the interface language now in use, as the device services have it (made on
// first use). Empty while that font cannot be loaded: the platform's default font then.
std::string LanguageFont(engine::Engine& engine);
