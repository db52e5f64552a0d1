#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The engine's single pseudo-random source. The game never seeds it; the command line and the
// tests may. Draws are the same on every platform for the same seed.
class Random final {
public:
    explicit Random(std::uint64_t seed = 0x7e55110ULL) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform in [min, max); min >= max gives min.
    int Range(int min, int max);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1).
    double Value();
    std::uint64_t Next();

    // The whole state, to start a replay of a game where the game started.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void SetState(const State& state);

private:
    std::uint64_t s_[4] = {};
};

// A seed that differs from run to run, for runs nobody seeded.
std::uint64_t RandomSeedFromClock();

}  // namespace engine
