#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Random.h"

namespace engine {
class Engine;
}

// What a replay's header keeps of the game's start: the options that shape a game, and the
// random source's state (as hexadecimal texts: JSON numbers are not all 64 bits everywhere).
class ReplayOptions final {
public:
    static nlohmann::json Of(engine::Engine& engine);
    // Writes the options into the engine's store, as the recorded game read them.
    static void Apply(engine::Engine& engine, const nlohmann::json& options);

    static nlohmann::json RandomState(const engine::Random::State& state);
    static std::optional<engine::Random::State> RandomStateOf(const nlohmann::json& json);
};
