#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

// What a run leaves on its boards, as JSON: the scene, the frames run and, for every board of the
// scene in tree order, its path, score, cleared lines, pieces played, level, whether its game is
// over and whether it is paused, the types of its falling, preview and held blocks and its
// settled rows ("rows", top row first, '#' a settled cell); then whether the match is over
// and, in a battle that is, the path of the board that won. Every board carries a hash of its
// rows, score and lines ("hash"), and "boardHash" hashes them all: two devices of a network
// match that played alike print the same.
class GameSummary final {
public:
    static nlohmann::json Of(engine::Engine& engine, std::optional<std::uint64_t> seed);
};
