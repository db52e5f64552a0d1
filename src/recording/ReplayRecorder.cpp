/*
 * Writes a running game down so that ReplayPlayer can repeat it. Begin stores the starting state
 * in the header and hooks into the engine, and Start sets callbacks on the boards and the network
 * match, whose events reach Record and get the frame and step position they happened at. At the
 * end of each frame TakeEnd renews the replay's end, and some of these ends are kept as checks.
 * Finish, called by OnDestroy at the latest, takes the callbacks off and saves the file if there
 * is one.
 */
#include "recording/ReplayRecorder.h"

#include <chrono>
#include <ctime>
#include <ostream>

#include "board/BoardController.h"
#include "board/BoardOperation.h"
#include "board/BoardSideScore.h"
#include "board/BoardStateHash.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"
#include "recording/NetworkReplay.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayOptions.h"

namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

ReplayRecorder* ReplayRecorder::Begin(engine::Engine& engine, std::string_view mode,
                                      bool inMemoryAnyway) {
    ReplayLibrary& library = ReplayLibrary::share(engine);
    // A playback sets the random source at the same call where the recorded game stored its state
    // below, so the draws that follow match. The state is cleared so that a later call does not
    // rewind the source.
    if (library.playingBack) {
        if (library.playbackStart) engine.random().SetState(*library.playbackStart);
        library.playbackStart.reset();
        return nullptr;
    }
    // Asked for only after the playback test, as NextFile uses up the file named for the run.
    std::optional<std::filesystem::path> file = library.NextFile(mode);
    // With inMemoryAnyway the recorder runs with an empty file, and Finish then saves nothing.
    if (!file && !inMemoryAnyway) return nullptr;
    engine::Node& node = engine.CreateNode("ReplayRecorder");
    auto& recorder = node.AddComponent<ReplayRecorder>();
    if (file) recorder.file = std::move(*file);
    recorder.baseFrame_ = engine.frame();
    nlohmann::json& header = recorder.replay_.header;
    header["gameVersion"] = TESSILO_VERSION;
    header["rulesVersion"] = replay::rulesVersion;
    header["mode"] = std::string(mode);
    header["date"] = UtcNow();
    header["random"] = ReplayOptions::RandomState(engine.random().state());
    header["options"] = ReplayOptions::Of(engine);
    engine.AddStepObserver(&recorder);
    // The hook holds a reference to the recorder, so Finish has to remove it before the recorder
    // is gone.
    recorder.frameEndHook_ = engine.AddFrameEndHook([&recorder] { recorder.FrameEnded(); });
    return &recorder;
}

ReplayRecorder* ReplayRecorder::Of(engine::Engine& engine) {
    // The path must match the node name given in Begin.
    engine::Node* node = engine.Find("/ReplayRecorder");
    return node ? node->GetComponent<ReplayRecorder>() : nullptr;
}

void ReplayRecorder::Start() {
    // Done before the board lookup, so that network inputs are recorded even when that finds
    // nothing and returns.
    RecordNetworkMatch();
    GameStateManager* match = GameStateManager::Of(engine());
    if (!match) return;
    const std::array<BoardController*, 2> boards{match->board1, match->board2};
    for (std::uint8_t i = 0; i < boards.size(); ++i) {
        BoardController* board = boards[i];
        if (!board) continue;
        boards_[i] = board;
        board->onOperation = [this, i](const BoardOperation& operation, std::int64_t, bool) {
            Record(i, operation);
        };
        // Makes the end of this frame keep a check, whatever its number.
        board->onDocked = [this] { docked_ = true; };
    }
}

void ReplayRecorder::Record(std::uint8_t board, const BoardOperation& operation) {
    Record(board, std::uint8_t(operation.kind), operation.argument);
}

void ReplayRecorder::Record(std::uint8_t board, std::uint8_t kind, std::int32_t argument) {
    if (finished_) return;
    const engine::StepPosition at = engine().stepPosition();
    // An operation outside the phases may fall after this frame's check; the flag tells FrameEnded
    // to take the end again.
    if (at.phase == engine::StepPhase::Other) afterCheck_ = true;
    replay_.operations.push_back(
        {engine().frame() - baseFrame_, board, kind, argument, replay::Phase(at.phase), at.order});
}

void ReplayRecorder::RecordNetworkMatch() {
    NetPlayerManager* match = NetPlayerManager::share(engine());
    if (!match) return;
    using Input = NetPlayerManager::Input;
    match->onInput = [this](const Input& input) {
        namespace nr = network_replay;
        switch (input.kind) {
            case Input::Kind::ServerState:
                // Value 3 with the attack flag becomes 7, which ReplayMatch::Take splits into 3
                // and true again.
                Record(0, nr::serverStateKind, input.value * 2 + (input.attack ? 1 : 0));
                break;
            case Input::Kind::BlockDetail:
                Record(std::uint8_t(input.list != 0), nr::blockDetailKind,
                       nr::PackDetail(input.detail));
                break;
            case Input::Kind::Started:
                Record(0, nr::startedKind, 0);
                break;
            case Input::Kind::GarbagePattern:
                Record(std::uint8_t(input.list != 0), nr::garbagePatternKind, input.value);
                break;
            case Input::Kind::BoardCopy:
                if (!input.copy) break;
                // The words go first and the taken record closes them: on playback the copy is put
                // together when that last record arrives. An empty copy pointer records neither.
                for (std::int32_t word : input.copy->Words())
                    Record(std::uint8_t(input.list != 0), nr::boardCopyWordKind, word);
                Record(std::uint8_t(input.list != 0), nr::boardCopyTakenKind, 0);
                break;
        }
    };
}

// Notes both players or none: if a board or its net player is missing, it returns before changing
// anything. What was noted earlier then stays, so a player who is gone at the end still has a name
// in the header.
void ReplayRecorder::KeepPlayers() {
    NetPlayerManager* match = NetPlayerManager::share(engine());
    if (!match) return;
    for (const engine::Ref<BoardController>& board : boards_) {
        const BoardController* b = board.get();
        if (!b || !b->netPlayer) return;
    }
    for (std::size_t i = 0; i < boards_.size(); ++i) {
        const BoardController* b = boards_[i].get();
        standings_[i].player = b->netPlayer->playerName();
        standings_[i].list = match->ListOf(b);
    }
    playersKnown_ = true;
}

void ReplayRecorder::StateInto(replay::Check& check) const {
    check.frame = engine().frame() - baseFrame_;
    // The same check object is filled anew each frame, so the hashes of the last frame have to go
    // first.
    check.boards.clear();
    for (const engine::Ref<BoardController>& board : boards_) {
        if (BoardController* b = board.get()) check.boards.push_back(BoardStateHash::Of(*b));
    }
}

void ReplayRecorder::PhaseEnded(engine::StepPhase phase, std::uint32_t) {
    if (phase != engine::StepPhase::EndOfFrame || finished_) return;
    // The end as it stands, so that whenever the scene ends the replay knows it.
    TakeEnd();
    // A check is a copy of the end just taken, kept when a block docked in this frame or when the
    // frame number is a multiple of checkEveryFrames.
    if (docked_ || replay_.end.frame % checkEveryFrames == 0) replay_.checks.push_back(replay_.end);
    docked_ = false;
    // Operations up to here are in the state just taken, so only later ones need the end taken
    // again.
    afterCheck_ = false;
}

// Only the end is renewed here. A check kept for this frame holds the state before the late
// operations, and the player compares it before it applies them.
void ReplayRecorder::FrameEnded() {
    // Operations after the frame's check (the network's at the end of the frame) are in the end
    // too, as a playback applies them before it compares the end.
    if (afterCheck_ && !finished_) TakeEnd();
    afterCheck_ = false;
}

void ReplayRecorder::TakeEnd() {
    StateInto(replay_.end);
    for (std::size_t i = 0; i < boards_.size(); ++i) {
        const BoardController* b = boards_[i].get();
        Standing& standing = standings_[i];
        // A board that is gone or has no score display keeps its old numbers in the standing, but
        // WriteHeader leaves it out.
        standing.present = b && b->sideScore;
        if (!standing.present) continue;
        standing.score = b->sideScore->score;
        standing.lines = b->sideScore->lineNumber();
        standing.gameOver = b->isGameOver;
    }
    // Done each frame, because the names can no longer be read once a board or its net player is
    // gone.
    KeepPlayers();
}

// May run many times, as its assignments replace what an earlier call wrote. Absent boards are
// skipped in "boards", so an entry's place there is not necessarily its board's index; "players"
// and "lists" have an entry for both boards or are not written.
void ReplayRecorder::WriteHeader() {
    nlohmann::json scores = nlohmann::json::array();
    for (const Standing& standing : standings_) {
        if (standing.present) {
            scores.push_back({{"score", standing.score},
                              {"lines", standing.lines},
                              {"gameOver", standing.gameOver}});
        }
    }
    replay_.header["boards"] = std::move(scores);
    if (!playersKnown_) return;
    nlohmann::json players = nlohmann::json::array();
    nlohmann::json lists = nlohmann::json::array();
    for (const Standing& standing : standings_) {
        players.push_back(standing.player);
        lists.push_back(standing.list);
    }
    replay_.header["players"] = std::move(players);
    replay_.header["lists"] = std::move(lists);
}

// Can be asked for during the game: the header then shows the standings of the last TakeEnd.
const replay::Replay& ReplayRecorder::replay() {
    WriteHeader();
    return replay_;
}

void ReplayRecorder::Finish() {
    if (finished_) return;
    // Set first, so that Record ignores what still comes in and a second call, such as the one
    // from OnDestroy, returns at once.
    finished_ = true;
    engine().RemoveStepObserver(this);
    engine().RemoveFrameHook(frameEndHook_);
    // These callbacks hold this recorder's pointer, and a call after its end would reach a dead
    // object. They are removed even when no file is to be written.
    if (NetPlayerManager* match = NetPlayerManager::share(engine())) match->onInput = nullptr;
    for (const engine::Ref<BoardController>& board : boards_) {
        if (BoardController* b = board.get()) {
            b->onOperation = nullptr;
            b->onDocked = nullptr;
        }
    }
    ReplayLibrary& library = ReplayLibrary::share(engine());
    if (file.empty()) return;
    WriteHeader();
    std::string error;
    // A file in the library's folder gets a new name if its own is taken; a file named elsewhere
    // goes to exactly that path through Save.
    if (file.parent_path() == library.folder) {
        // The name is taken as the file is written: another program on this folder may have
        // saved one of that name since this game began.
        const std::optional<std::filesystem::path> saved = replay::ReplayFile::SaveAsNew(
            [first = file](int n) { return ReplayLibrary::NumberedName(first, n); }, replay_,
            error);
        if (!saved) {
            if (library.log) *library.log << "tessilo: the replay was not saved: " << error << "\n";
            return;
        }
        // The name may have gained a number, so file now tells where the replay really is.
        file = *saved;
        // Pruned after the save, so that the new replay counts among those kept; a failed save
        // removes no older one.
        library.Prune();
        return;
    }
    if (!replay::ReplayFile::Save(file, replay_, error) && library.log)
        *library.log << "tessilo: the replay was not saved: " << error << "\n";
}

void ReplayRecorder::OnDestroy() {
    Finish();
}
