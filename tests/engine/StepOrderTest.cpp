#include "engine/StepOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

using engine::StepPhase;

std::string Name(StepPhase phase) {
    switch (phase) {
        case StepPhase::Update:
            return "update";
        case StepPhase::Routines:
            return "routines";
        case StepPhase::EndOfFrame:
            return "end";
        case StepPhase::Start:
            return "start";
        case StepPhase::Network:
            return "network";
        case StepPhase::Other:
            break;
    }
    return "other";
}

std::string At(const engine::StepPosition& p) {
    return Name(p.phase) + " " + std::to_string(p.order);
}

// A part of the game's simulation: its Update and its routine are counted steps.
class Board final : public engine::Component {
public:
    bool isSimulation() const override { return true; }
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame();
            co_await engine::EndOfFrame();
        }
    }

protected:
    void Start() override { Tick(); }
    void Update() override {}
};

// Not part of it (a computer player's thinking, a menu): where it acts is told by the counted
// steps around it.
class Thinker final : public engine::Component {
public:
    std::vector<std::string> seen;
    engine::Routine Think() {
        for (;;) {
            co_await engine::NextFrame();
            seen.push_back(At(engine().stepPosition()));
        }
    }

protected:
    void Start() override { Think(); }
    void Update() override { seen.push_back(At(engine().stepPosition())); }
};

struct Observer final : engine::StepObserver {
    void BeforeStep(StepPhase phase, std::uint32_t order) override {
        calls.push_back(Name(phase) + " " + std::to_string(order));
    }
    void PhaseEnded(StepPhase phase, std::uint32_t steps) override {
        calls.push_back(Name(phase) + " ends after " + std::to_string(steps));
    }
    std::vector<std::string> calls;
};

TEST(StepOrder, OnlyTheSimulationsStepsAreCountedAndObserversAreToldBeforeEachAndAtTheEnd) {
    engine::Engine e;
    e.CreateNode("Board").AddComponent<Board>();
    Thinker& thinker = e.CreateNode("Thinker").AddComponent<Thinker>();
    e.CreateNode("Board2").AddComponent<Board>();
    Observer observer;
    e.AddStepObserver(&observer);
    e.Step();  // the starts: the boards' routines and the thinker's begin to wait
    observer.calls.clear();
    thinker.seen.clear();
    e.Step();
    // Update: board, thinker, board; routines in the order they began to wait: board, thinker,
    // board; the end of the frame: both boards.
    EXPECT_EQ(thinker.seen, (std::vector<std::string>{"update 1", "routines 1"}));
    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{
                  "start ends after 0", "update 0", "update 1", "update ends after 2", "routines 0",
                  "routines 1", "routines ends after 2", "end 0", "end 1", "end ends after 2"}));
    EXPECT_EQ(At(e.stepPosition()), "other 0") << "between frames";
    e.RemoveStepObserver(&observer);
    observer.calls.clear();
    e.Step();
    EXPECT_TRUE(observer.calls.empty());
}

}  // namespace
