#pragma once

#include <cstdint>

namespace engine {

class Component;

// Where the frame being stepped stands: its phase, and how many steps of the game's simulation
// (the Start, Update and routine resumes of components that take part in it, see
// Component::isSimulation) the phase has had so far. An operation recorded with its position is
// played back between the same simulation steps, whatever else (a computer player's thinking, a
// menu's animation) ran between them when it was recorded.
enum class StepPhase : std::uint8_t {
    Update = 0,
    Routines = 1,
    EndOfFrame = 2,
    Start = 3,
    Other = 4,
    // The network's step after the routines, before the frame is drawn: what this device's
    // own server answered in the frame reaches its boards (engine hooks, not components).
    Network = 5
};

struct StepPosition {
    StepPhase phase = StepPhase::Other;
    std::uint32_t order = 0;
};

// Told before each simulation step of a phase with the number of steps before it, and when the
// phase ends with the number it had: where playback puts the operations recorded at a position,
// and where a recording takes its checks.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    virtual void BeforeStep(StepPhase /*phase*/, std::uint32_t /*order*/) {}
    virtual void PhaseEnded(StepPhase /*phase*/, std::uint32_t /*steps*/) {}
};

}  // namespace engine
