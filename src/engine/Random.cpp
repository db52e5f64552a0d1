/*
 * Produces repeatable pseudo-random numbers from four 64-bit words of state. Seed or SetState
 * fills the words, and the Range and Value methods shape what Next draws, so the order of calls
 * decides the results.
 */
#include "engine/Random.h"

#include <chrono>

namespace engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the local seed by reference, so each word gets a different value.
    for (auto& s : s_)
        s = SplitMix(seed);
}

void Random::SetState(const State& state) {
    for (std::size_t i = 0; i < state.size(); ++i)
        s_[i] = state[i];
    // The all-zero state would draw zeros for ever.
    if (state == State{}) Seed(0);
}

// xoshiro256**: small, fast and well distributed.
std::uint64_t Random::Next() {
    std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Saved before s_[1] is changed below; the order of these updates defines the sequence.
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    // Returns without drawing, so the sequence does not advance.
    if (min >= max) return min;
    // Widened to 64 bits, since max - min can overflow an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    // With a span of 10 the limit ends in 610 and the top 6 values are redrawn; keeping them would
    // favour the results 0 to 5.
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

double Random::Value() {
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and never rounds to
    // 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

float Random::Range(float min, float max) {
    if (min >= max) return min;
    // 24 random bits over 2^24 - 1 steps reach both ends.
    double u = static_cast<double>(Next() >> 40) / double((1u << 24) - 1);
    return static_cast<float>(min + u * (double(max) - min));
}

std::uint64_t RandomSeedFromClock() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace engine
