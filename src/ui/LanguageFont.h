#pragma once

#include <string>

namespace engine {
class Engine;
}

// The text font of the interface language now in use. The device services take this over once
// they exist; until then it follows the localisation's current language.
std::string LanguageFont(engine::Engine& engine);
