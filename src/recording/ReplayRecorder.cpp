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

ReplayRecorder* ReplayRecorder::Begin(engine::Engine& engine, std::string_view mode) {
    ReplayLibrary& library = ReplayLibrary::share(engine);
    if (library.playingBack) {
        if (library.playbackStart) engine.random().SetState(*library.playbackStart);
        library.playbackStart.reset();
        return nullptr;
    }
    std::optional<std::filesystem::path> file = library.NextFile(mode);
    if (!file) return nullptr;
    engine::Node& node = engine.CreateNode("ReplayRecorder");
    auto& recorder = node.AddComponent<ReplayRecorder>();
    recorder.file = std::move(*file);
    recorder.baseFrame_ = engine.frame();
    nlohmann::json& header = recorder.replay_.header;
    header["gameVersion"] = TESSILO_VERSION;
    header["rulesVersion"] = replay::rulesVersion;
    header["mode"] = std::string(mode);
    header["date"] = UtcNow();
    header["random"] = ReplayOptions::RandomState(engine.random().state());
    header["options"] = ReplayOptions::Of(engine);
    engine.AddStepObserver(&recorder);
    return &recorder;
}

void ReplayRecorder::Start() {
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
        board->onDocked = [this] { docked_ = true; };
    }
}

void ReplayRecorder::Record(std::uint8_t board, const BoardOperation& operation) {
    const engine::StepPosition at = engine().stepPosition();
    replay_.operations.push_back({engine().frame() - baseFrame_, board,
                                  std::uint8_t(operation.kind), operation.argument,
                                  replay::Phase(at.phase), at.order});
}

replay::Check ReplayRecorder::StateNow() const {
    replay::Check check;
    check.frame = engine().frame() - baseFrame_;
    for (const engine::Ref<BoardController>& board : boards_) {
        if (BoardController* b = board.get()) check.boards.push_back(BoardStateHash::Of(*b));
    }
    return check;
}

void ReplayRecorder::PhaseEnded(engine::StepPhase phase, std::uint32_t) {
    if (phase != engine::StepPhase::EndOfFrame || finished_) return;
    const replay::Check now = StateNow();
    if (docked_ || now.frame % checkEveryFrames == 0) replay_.checks.push_back(now);
    docked_ = false;
    // The end as it stands, so that whenever the scene ends the replay knows it.
    replay_.end = now;
    nlohmann::json scores = nlohmann::json::array();
    for (const engine::Ref<BoardController>& board : boards_) {
        const BoardController* b = board.get();
        if (b && b->sideScore) {
            scores.push_back({{"score", b->sideScore->score},
                              {"lines", b->sideScore->lineNumber()},
                              {"gameOver", b->isGameOver}});
        }
    }
    replay_.header["boards"] = std::move(scores);
}

void ReplayRecorder::Finish() {
    if (finished_) return;
    finished_ = true;
    engine().RemoveStepObserver(this);
    for (const engine::Ref<BoardController>& board : boards_) {
        if (BoardController* b = board.get()) {
            b->onOperation = nullptr;
            b->onDocked = nullptr;
        }
    }
    ReplayLibrary& library = ReplayLibrary::share(engine());
    std::string error;
    if (!replay::ReplayFile::Save(file, replay_, error)) {
        if (library.log) *library.log << "tessilo: the replay was not saved: " << error << "\n";
        return;
    }
    if (file.parent_path() == library.folder) library.Prune();
}

void ReplayRecorder::OnDestroy() {
    Finish();
}
