#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/StepOrder.h"
#include "replay/ReplayFile.h"

class BoardController;
struct BoardOperation;

// Records the game of its scene: the header (game, mode, date, the random source's state and the
// options the game was played with), every operation of its boards where it was applied, a state
// check every 30 frames and at the end of every frame in which a block docked, and the final
// state. The replay is written when the scene ends, however it ends (the game over, leaving it,
// the window closed, the connection lost).
class ReplayRecorder final : public engine::Component, public engine::StepObserver {
public:
    static constexpr std::int64_t checkEveryFrames = 30;

    // Begins recording the scene that is being built; the builder calls it before it makes
    // anything, so that the random source is taken as the scene found it. Nothing when the
    // engine's replay library does not record; when a replay plays, the random source is set to
    // the replay's start here instead.
    // `inMemoryAnyway`: the game is recorded even when no file is to be written, so that what
    // went wrong can be saved with it (a network match in which a copy went astray).
    static ReplayRecorder* Begin(engine::Engine& engine, std::string_view mode,
                                 bool inMemoryAnyway = false);
    // The recorder of the engine's running scene, if it records.
    static ReplayRecorder* Of(engine::Engine& engine);

    std::filesystem::path file;  // where the replay goes; empty: kept in memory only
    // The replay as recorded so far, its header's final scores as they stand.
    const replay::Replay& replay();
    // Writes the replay, once.
    void Finish();

protected:
    void Start() override;
    void OnDestroy() override;
    void PhaseEnded(engine::StepPhase phase, std::uint32_t steps) override;

private:
    void Record(std::uint8_t board, const BoardOperation& operation);
    void Record(std::uint8_t board, std::uint8_t kind, std::int32_t argument);
    // A network match: what its calls bring besides operations, and who plays.
    void RecordNetworkMatch();
    // Who plays each board and the block list it reads, as they stand (once both have logged
    // in); read every frame, since the list may change as the match's settings arrive.
    void KeepPlayers();
    // After the frame's end-of-frame routines and hooks.
    void FrameEnded();
    // The end as it stands: the boards' state, their results and players.
    void TakeEnd();
    // The boards' state now, into `check` (kept from frame to frame: no allocation).
    void StateInto(replay::Check& check) const;
    // The scores, players and lists as they stand into the header.
    void WriteHeader();

    // Each board's results and player as they stand, read every frame without allocating (a
    // name is copied into the same string); into the header when it is read.
    struct Standing {
        bool present = false;
        int score = 0;
        int lines = 0;
        bool gameOver = false;
        std::string player;
        int list = 0;
    };

    replay::Replay replay_;
    std::array<engine::Ref<BoardController>, 2> boards_;
    std::int64_t baseFrame_ = 0;  // frames are counted from the scene's start
    std::array<Standing, 2> standings_{};
    bool playersKnown_ = false;
    bool docked_ = false;
    bool afterCheck_ = false;  // an operation came after this frame's check
    bool finished_ = false;
    std::uint64_t frameEndHook_ = 0;
};
