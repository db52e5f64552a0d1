/*
 * Plays a recorded game back in its own scene and checks that it stays the same game. Play tests
 * the replay, swaps the store, loads the scene and registers the player as a step observer. From
 * then on BeforeStep and PhaseEnded call ApplyDue, which moves one cursor through the operations,
 * and the end of each frame compares board hashes with the recorded checks. StepFrame stands
 * outside the engine's step and turns the playback keys into a number of steps. OnDestroy gives
 * the player's store back unless another replay has taken it over.
 */
#include "recording/ReplayPlayer.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "ai/ComputerControl.h"
#include "board/BoardController.h"
#include "board/BoardOperation.h"
#include "board/BoardStateHash.h"
#include "board/GameStateManager.h"
#include "device/BackKeyRoute.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/HumanTouchControl.h"
#include "input/PlayerAction.h"
#include "net/AINetworkControl.h"
#include "recording/NetworkReplay.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayOptions.h"
#include "settings/LanguageFont.h"
#include "ui/InterfaceRoot.h"
#include "ui/MenuFocus.h"
#include "ui/PadRemovedPause.h"
#include "ui/PauseKey.h"

namespace {

using engine::StepPhase;

// The game modes a replay can be of, as their scenes are named.
bool Playable(const std::string& mode) {
    return mode == "ClassicMode" || mode == "AIBattleMode" || mode == network_replay::mode;
}

// The block list each board of a network match read; 0 for both unless the replay says.
std::array<int, 2> ListsOf(const nlohmann::json& recorded) {
    std::array<int, 2> lists{0, 0};
    // A short or missing list leaves 0 for the boards it does not name, and so does an entry that
    // is not an integer.
    for (std::size_t i = 0; i < lists.size() && i < recorded.size(); ++i) {
        if (recorded[i].is_number_integer()) lists[i] = recorded[i].get<int>() != 0 ? 1 : 0;
    }
    return lists;
}

void Visit(engine::Node& node, const std::function<void(engine::Node&)>& visit) {
    visit(node);
    for (std::size_t i = 0; i < node.childCount(); ++i)
        Visit(*node.child(i), visit);
}

}  // namespace

ReplayPlayer* ReplayPlayer::Play(engine::Engine& engine, replay::Replay replay,
                                 std::string& error) {
    // Whatever can refuse the replay is tested before the store is swapped, so a refusal leaves
    // the engine and its running scene as they were.
    const std::optional<replay::HeaderFields> header =
        replay::HeaderFields::Read(replay.header, error);
    if (!header) return nullptr;
    const int rules = header->rulesVersion;
    if (rules != replay::rulesVersion) {
        error = "this replay was recorded by Tessilo " + header->gameVersion + " (rules " +
                std::to_string(rules) +
                "), whose rules differ from this version's (Tessilo " TESSILO_VERSION ", rules " +
                std::to_string(replay::rulesVersion) + "): it would not play the same game";
        return nullptr;
    }
    const std::string mode = header->mode;
    const std::optional<engine::Random::State> random =
        ReplayOptions::RandomStateOf(header->random);
    if (!Playable(mode) || !engine.HasScene(mode) || !random) {
        error = "this replay is of a game this version does not play back (\"" + mode + "\")";
        return nullptr;
    }
    // The replay's game on a store of its own: its options, the player's language and sound,
    // and no record of the player's changed by it. Playing a replay again from inside one keeps
    // the player's store where it is.
    ReplayPlayer* previous = Active(engine);
    auto store = std::make_unique<engine::MemoryStore>();
    for (const char* key : {"Initialized", "GameLanguage", "isSoundOn"})
        store->SetInt(key, engine.store().GetInt(key));
    std::unique_ptr<engine::KeyValueStore> players = engine.SwapStore(std::move(store));
    std::function<void()> onLeave;
    // When a replay runs already, the store just swapped out is that replay's own and is let go;
    // the player's real one is taken from the previous player. handedOver_ has to be set before
    // the new scene loads, or the old player's OnDestroy could undo the setup made here.
    if (previous) {
        players = std::move(previous->playersStore_);
        onLeave = std::move(previous->onLeave);
        previous->handedOver_ = true;
    }
    // This writes into the engine's current store, so it has to follow the swap: before it, the
    // player's own settings would be overwritten.
    ReplayOptions::Apply(engine, header->options);

    ReplayLibrary& library = ReplayLibrary::share(engine);
    // Set before the scene loads, because ReplayRecorder::Begin reads both while the scene is
    // built: it then records nothing and sets the random source to playbackStart.
    library.playingBack = true;
    library.playbackStart = *random;
    engine.LoadSceneNow(mode);
    engine::Node& node = engine.CreateNode("ReplayPlayer");
    auto& player = node.AddComponent<ReplayPlayer>();
    player.replay_ = std::move(replay);
    // The recorder subtracts its baseFrame_ in the same way, so recorded frame numbers compare
    // directly with framesPlayed().
    player.firstFrame_ = engine.frame();
    player.playersStore_ = std::move(players);
    player.onLeave = std::move(onLeave);
    if (mode == network_replay::mode) {
        // No network: the replay brings what the server's calls brought.
        player.networkMatch_ = std::make_unique<ReplayMatch>();
        if (GameStateManager* match = GameStateManager::Of(engine))
            player.networkMatch_->Install(*match, ListsOf(header->lists));
    }
    player.KeepOutPlayers();
    engine.AddStepObserver(&player);
    return &player;
}

void ReplayPlayer::KeepOutPlayers() {
    // Nothing but the replay moves the boards: no keys, touches, pause keys or menus, and no
    // computer thinking. The back key leaves.
    for (engine::Node* root : engine().roots()) {
        Visit(*root, [this](engine::Node& node) {
            if (auto* c = node.GetComponent<ComputerControl>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<AINetworkControl>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<PlayerAction>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<HumanTouchControl>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<PauseKey>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<PadRemovedPause>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<MenuFocus>()) c->SetEnabled(false);
            if (auto* c = node.GetComponent<BackKeyRoute>()) c->onBackKey = [this] { Leave(); };
        });
    }
    // A replayed game ends without its results panel, and leaves the records as they are.
    if (GameStateManager* match = GameStateManager::Of(engine())) match->gameoverMenu = nullptr;
}

ReplayPlayer* ReplayPlayer::Active(engine::Engine& engine) {
    return engine.GetShared<ReplayPlayer>();
}

void ReplayPlayer::Awake() {
    engine().SetShared<ReplayPlayer>(this);
}

ReplayPlayer::Playback ReplayPlayer::TakePlaybackKeys() {
    using engine::Key;
    engine::InputQueue& keys = engine().inputQueue();
    Playback playback;
    constexpr std::pair<Key, int> speeds[] = {
        {Key::Num1, 1}, {Key::Num2, 2}, {Key::Num3, 4}, {Key::Num4, 8}};
    // With several speed keys in one frame the last in the table wins: 1 and 3 together give 4x.
    for (const auto& [key, speed] : speeds) {
        if (keys.TakeKeyDown(key)) speed_ = speed;
    }
    if (keys.TakeKeyDown(Key::Space)) paused_ = !paused_;
    // Taken whether paused or not, so that the key does not reach the game while the replay runs.
    const bool step = keys.TakeKeyDown(Key::Right);
    playback.again = keys.TakeKeyDown(Key::R);
    playback.leave = keys.TakeKeyDown(Key::Escape) || keys.TakeKeyDown(Key::PadBack);
    // Set again on each call, so Space cannot set a finished replay going.
    if (finished_) paused_ = true;
    // At 4x this is 4 while playing, 1 when paused with Right pressed, and 0 when just paused.
    playback.steps = paused_ ? (step && !finished_ ? 1 : 0) : speed_;
    return playback;
}

void ReplayPlayer::Update() {
    ShowStatus();
}

void ReplayPlayer::ShowStatus() {
    engine::Node* root = engine().Find("/UI Root");
    if (!root) return;
    if (!status_) {
        engine::Node& label = engine().CreateNode("ReplayStatus", root);
        label.text = engine::Text{"", LanguageFont(engine()), 26, {1.0f, 0.93f, 0.62f, 1}};
        label.text->order = 30;
        status_ = label;
    }
    engine::Node& label = *status_.get();
    // The top of the interface: its reference width over the screen's shape, halved.
    const InterfaceRoot* ui = root->GetComponent<InterfaceRoot>();
    const engine::Screen& screen = engine().screen();
    const float width = ui ? ui->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    // A reference width of 1000 on a screen of 1000 by 2000 gives a height of 2000 and puts the
    // label at 976. A screen with no width would divide by zero, hence the 0.
    const float height = screen.width > 0 ? width * float(screen.height) / float(screen.width) : 0;
    label.localPosition = {0, height / 2 - 24, -1};
    engine::Localization& texts = engine().localization();
    // The end is tested before the pause because a finished replay is paused too, and would
    // otherwise show as paused.
    std::string state = finished_ ? texts.Get("k_replayEnd")
                        : paused_ ? texts.Get("k_replayPaused")
                                  : std::to_string(speed_) + "x";
    label.text->text = texts.Get("k_replay") + " · " + state + " · " + texts.Get("k_replayKeys");
}

void ReplayPlayer::Start() {
    // Until the boards are set here, ApplyDue passes over their operations without applying them.
    if (GameStateManager* match = GameStateManager::Of(engine())) {
        boards_[0] = match->board1;
        boards_[1] = match->board2;
    }
}

void ReplayPlayer::OnDestroy() {
    // A replay started again may have registered its new player already, so this one clears the
    // entry only if it is still its own.
    if (engine().GetShared<ReplayPlayer>() == this) engine().SetShared<ReplayPlayer>(nullptr);
    engine().RemoveStepObserver(this);
    // After a hand-over the library's flags and the engine's store belong to the next player, and
    // resetting them would break its game.
    if (handedOver_) return;
    ReplayLibrary& library = ReplayLibrary::share(engine());
    library.playingBack = false;
    library.playbackStart.reset();
    if (playersStore_) engine().SwapStore(std::move(playersStore_));
}

void ReplayPlayer::Leave() {
    if (onLeave) {
        onLeave();
    } else {
        engine().LoadScene("MainMenu");
    }
}

void ReplayPlayer::StepFrame(engine::Engine& engine) {
    ReplayPlayer* player = Active(engine);
    if (!player) {
        engine.Step();
        return;
    }
    const Playback playback = player->TakePlaybackKeys();
    // Play takes its replay by value, so it works on a copy and the old player may go while the
    // new scene loads. After a success the player pointer must not be used, hence the return. The
    // new player starts at 1x and not paused. If Play fails, the running replay goes on below.
    if (playback.again) {
        std::string error;
        if (Play(engine, player->replay(), error)) {
            engine.Step();
            return;
        }
    }
    if (playback.leave) player->Leave();
    if (playback.steps == 0 && !playback.leave) {
        player->ShowStatus();  // paused: no frame runs to show it
        engine.Redraw();
        return;
    }
    // Leaving while paused asks for 0 steps, and max still runs one.
    for (int i = 0; i < std::max(playback.steps, 1); ++i) {
        // After the step the player may be gone with its scene. The test below therefore compares
        // the pointer first and reads finished() only when it is still the active player.
        engine.Step();
        // The scene ended, or the replay did: a faster pace never plays past its last frame.
        if (Active(engine) != player || player->finished()) return;
    }
}

std::int64_t ReplayPlayer::framesPlayed() const {
    return engine().frame() - firstFrame_;
}

// Applies operations from the cursor on and stops at the first that is not due, so they must stand
// in recorded order. With orders 2, 2 and 5 in one phase, a call with 2 applies the first two, and
// the third waits for a call with 5 or more.
void ReplayPlayer::ApplyDue(StepPhase phase, std::uint32_t order) {
    const std::int64_t frame = framesPlayed();
    while (nextOperation_ < replay_.operations.size()) {
        const replay::Operation& op = replay_.operations[nextOperation_];
        if (op.frame != frame || op.phase != replay::Phase(phase) || op.order > order) return;
        // The cursor moves before the operation is handled, so the branches that continue below
        // cannot meet it again.
        ++nextOperation_;
        // Match records share the kind field with board operations, so they are sorted out before
        // the kind is read as a BoardOperation's.
        if (networkMatch_ && network_replay::IsMatchRecord(op.kind)) {
            networkMatch_->Take(op);
            continue;
        }
        const auto kind = BoardOperation::Kind(op.kind);
        // A network match's random source also served the server's draws, which are recorded
        // as what they brought: the computer's draw is not taken again there.
        if (kind == BoardOperation::Kind::Think && networkMatch_) continue;
        // The draw must stay on the left of the test below: it moves the random source on even
        // after a divergence. With the operands swapped, later draws would shift.
        if (kind == BoardOperation::Kind::Think) {
            // The computer's draw, taken from the game's random source as the game took it.
            if (engine().random().Range(0, 3) != op.argument && !diverged_) {
                diverged_ = Divergence{frame, op.board, "random"};
            }
            continue;
        }
        if (BoardController* board = boards_[op.board].get()) board->Apply({kind, op.argument});
    }
}

void ReplayPlayer::BeforeStep(StepPhase phase, std::uint32_t order) {
    ApplyDue(phase, order);
}

void ReplayPlayer::Compare(const replay::Check& check) {
    std::size_t boards = 0;
    for (const engine::Ref<BoardController>& b : boards_)
        boards += b.get() ? 1 : 0;
    // Hashes are paired by index, so a different number of boards ends the comparison here.
    if (boards != check.boards.size()) {
        if (!diverged_) diverged_ = Divergence{check.frame, 0, "boards"};
        return;
    }
    for (std::size_t i = 0; i < check.boards.size(); ++i) {
        const replay::BoardHashes now = BoardStateHash::Of(*boards_[i].get());
        const replay::BoardHashes& then = check.boards[i];
        // The first differing section is the one named: when rows and counters both differ, it
        // says "rows".
        const char* section = now.rows != then.rows           ? "rows"
                              : now.blocks != then.blocks     ? "blocks"
                              : now.counters != then.counters ? "counters"
                                                              : nullptr;
        if (section) {
            diverged_ = Divergence{check.frame, int(i), section};
            return;
        }
    }
    // Counts whole checks, the end among them: 10 matching checks and a matching end give 11.
    ++checksPassed_;
}

void ReplayPlayer::PhaseEnded(StepPhase phase, std::uint32_t steps) {
    // Takes what is left of this phase after its last step. At the end of the frame this must come
    // before the checks, which were recorded with these operations already applied.
    ApplyDue(phase, steps);
    if (phase != StepPhase::EndOfFrame || finished_) return;
    const std::int64_t frame = framesPlayed();
    // The cursor passes each due check even after a divergence; just the comparing stops, so the
    // first divergence is kept.
    while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame <= frame) {
        const replay::Check& check = replay_.checks[nextCheck_++];
        if (!diverged_) Compare(check);
    }
    // Operations applied between two frames come after that frame's check.
    ApplyDue(StepPhase::Other, UINT32_MAX);
    // Compared after the operations between frames, because the recorder takes its end again when
    // such operations came in.
    if (frame >= replay_.end.frame) {
        if (!diverged_) Compare(replay_.end);
        finished_ = true;
    }
}
