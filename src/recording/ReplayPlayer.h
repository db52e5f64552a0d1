#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/StepOrder.h"
#include "recording/ReplayMatch.h"
#include "replay/ReplayFile.h"

class BoardController;

namespace engine {
class KeyValueStore;
}

// Plays a replay in the game's own scene: the engine starts where the recorded game started (its
// options, its random source), the players' keys and the computer's thinking stay out, and every
// recorded operation is applied to its board at the point of the frame where it was applied; each
// recorded check is compared with the boards as they are then. The first check that fails is
// kept as the divergence.
class ReplayPlayer final : public engine::Component, public engine::StepObserver {
public:
    struct Divergence {
        std::int64_t frame = 0;
        int board = 0;
        std::string section;  // "rows", "blocks", "counters" or "boards"
    };

    // Loads the replay's scene with a player in it, the engine's store swapped for one of the
    // replay's own until the scene ends. Nothing, with `error` saying why, when this version
    // cannot play it (another game's rules, a mode it does not know).
    static ReplayPlayer* Play(engine::Engine& engine, replay::Replay replay, std::string& error);

    // The player of the engine's running scene, while a replay plays.
    static ReplayPlayer* Active(engine::Engine& engine);

    // What the playback keys of a window frame ask for.
    struct Playback {
        int steps = 1;       // frames of the game to step now; 0: paused
        bool again = false;  // R: the replay from its start
        bool leave = false;  // Escape: the replay is left
    };
    // Takes the playback keys of this frame out of the engine's input (Space pauses and goes
    // on, 1 to 4 play at 1x, 2x, 4x and 8x, Right steps one frame while paused, R starts again,
    // Escape leaves) and says what to do; at the replay's end it stays paused.
    Playback TakePlaybackKeys();
    // A window frame: a plain step of the engine, unless a replay plays; then its playback keys
    // decide how many steps (none while paused, when the scene is only drawn again), whether it
    // starts again or is left.
    static void StepFrame(engine::Engine& engine);
    // Where leaving the replay goes; by default the main menu.
    std::function<void()> onLeave;
    void Leave();
    int speed() const { return speed_; }
    bool paused() const { return paused_; }

    const replay::Replay& replay() const { return replay_; }
    const std::optional<Divergence>& diverged() const { return diverged_; }
    int checksPassed() const { return checksPassed_; }
    // The replay's last frame has been played and its end compared.
    bool finished() const { return finished_; }
    // The replay's frames are counted from its scene's start; this is that count now.
    std::int64_t framesPlayed() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void BeforeStep(engine::StepPhase phase, std::uint32_t order) override;
    void PhaseEnded(engine::StepPhase phase, std::uint32_t steps) override;

private:
    // Applies the operations recorded at this frame and phase up to `order`.
    void ApplyDue(engine::StepPhase phase, std::uint32_t order);
    void Compare(const replay::Check& check);
    void KeepOutPlayers();
    // The line at the top of the screen: the keys and how the replay plays.
    void ShowStatus();

    replay::Replay replay_;
    std::array<engine::Ref<BoardController>, 2> boards_;
    std::size_t nextOperation_ = 0;
    std::size_t nextCheck_ = 0;
    std::int64_t firstFrame_ = 0;  // the engine's frame before the scene's first
    std::optional<Divergence> diverged_;
    int checksPassed_ = 0;
    bool finished_ = false;
    std::unique_ptr<engine::KeyValueStore> playersStore_;
    bool handedOver_ = false;  // the replay plays again: the next player keeps the store
    int speed_ = 1;
    bool paused_ = false;
    engine::Ref<engine::Node> status_;
    // A network match's replay: the match its boards play on instead of the network.
    std::unique_ptr<ReplayMatch> networkMatch_;
};
