#include "app/GameProgram.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "ai/ComputerControl.h"
#include "ai/ComputerLevel.h"
#include "app/CaptureBridge.h"
#include "app/CommandLine.h"
#include "app/GameSummary.h"
#include "app/InputScript.h"
#include "app/Percentile.h"
#include "app/RegisterScenes.h"
#include "app/SdlDesktopWindow.h"
#include "app/TransportMeter.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "device/DeviceCallManager.h"
#include "device/DeviceSettings.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GamePadInput.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/ControlSettings.h"
#include "net/GameNetworkControl.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkAddressControl.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/OpenUrl.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/VirtualPad.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayPlayer.h"
#include "replay/ReplayFile.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/NetworkLobbyScene.h"
#include "tools/CameraSnapshot.h"
#include "tools/ScreenCapture.h"

namespace {

// A test aid of the scripts: settles cells in a row of the player's board, as if blocks had
// been played there, so a test can reach a clear or a top-out in a few frames.
void TestFill(engine::Engine& engine, int row, const std::string& pattern, std::ostream& err) {
    GameStateManager* match = GameStateManager::Of(engine);
    BoardController* board = match ? match->board1 : nullptr;
    if (!board) {
        err << "tessilo: test-fill: this scene has no player's board\n";
        return;
    }
    for (int x = 1; x <= BoardController::boardSizeX; ++x) {
        if (pattern[std::size_t(x - 1)] != '#') continue;
        if (board->GetBoardData(row) & (1 << x)) continue;
        board->AddElementToBoard(&board->CreateElementImage(nullptr, 17 + x % 3), x, row);
    }
}

// The computer players asked for on the command line, on the scene just built: one of the
// autoplay level on the player's board (unless a computer plays it already, as in "Demo"),
// and the opponent's level for every other computer player.
void PlaceComputerPlayers(engine::Engine& engine, const CommandLine& line) {
    GameStateManager* match = GameStateManager::Of(engine);
    BoardController* player = match ? match->board1 : nullptr;
    engine::Node* playerNode = player ? &player->node() : nullptr;
    if (line.aiLevel) {
        std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
            auto* control = node.GetComponent<ComputerControl>();
            if (control && &node != playerNode) {
                auto& fixed = node.AddComponent<ComputerLevel>();
                fixed.control = control;
                fixed.level = *line.aiLevel;
            }
            for (std::size_t i = 0; i < node.childCount(); ++i)
                visit(*node.child(i));
        };
        for (engine::Node* root : engine.roots())
            visit(*root);
    }
    if (line.autoplay && player && !playerNode->GetComponent<ComputerControl>()) {
        ComputerLevel::Attach(*player, *line.autoplay);
    }
}

// The developer's picture makers (--capture): the screen capture on a node of its own that
// outlives the scene, the camera capture on the board camera (else the first camera).
void AttachCaptureTools(engine::Engine& engine) {
    engine::Node& node = engine.CreateNode("DeveloperCapture");
    engine.DontDestroyOnLoad(node);
    node.AddComponent<ScreenCapture>();
    engine::Node* cameraNode = engine.Find("/Main Camera");
    if (!cameraNode || !cameraNode->GetComponent<engine::Camera>()) {
        const std::vector<engine::Camera*> cameras = engine.cameras();
        cameraNode = cameras.empty() ? nullptr : &cameras.front()->node();
    }
    if (cameraNode) cameraNode->AddComponent<CameraSnapshot>();
}

// A network match that has begun and lost a player (the joiner's server or the host's joiner
// gone): no board of this device can end it any more.
bool PlayerLeft(engine::Engine& engine) {
    const NetPlayerManager* match = NetPlayerManager::share(engine);
    return match && match->allPlayersInitialized() && match->numberOfPlayer() >= 2 &&
           int(match->playersRoom().size()) < match->numberOfPlayer();
}

bool MatchOver(engine::Engine& engine) {
    const GameStateManager* state = GameStateManager::Of(engine);
    return (state && state->isGameover) || PlayerLeft(engine);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

class GameProgram::Runner final {
public:
    Runner(const CommandLine& line, std::ostream& out, std::ostream& err, Hooks hooks)
        : line_(line), out_(out), err_(err), hooks_(std::move(hooks)) {}

    int Run() {
        if (const int status = Prepare(); status >= 0) return status;
        return line_.headless ? RunHeadless(*engine_) : RunWindow(*engine_);
    }

    // The engine with its store, language, scenes, network and replay settings: -1 when the
    // run can go on, else its exit code.
    int Prepare() {
        if (!line_.script.empty()) {
            std::string error;
            // A script's frames end where the run does: at its limit, else after a day.
            const int end = line_.frameLimit() > 0 ? line_.frameLimit()
                                                   : engine::FramesFor(CommandLine::maxSeconds);
            script_ = InputScript::Load(line_.script, error, end);
            if (!script_) {
                err_ << "tessilo: " << error << "\n";
                return 2;
            }
        }
        engine::Engine::Options options;
        if (line_.seed) options.seed = *line_.seed;
        options.diagnostics = &err_;
        if (line_.prefs) {
            options.store = engine::OpenSqliteStore(*line_.prefs, err_);
        } else if (line_.headless) {
            options.store = std::make_unique<engine::MemoryStore>();  // leave the player's alone
        } else {
            options.store = engine::OpenSqliteStore(engine::DefaultStorePath(), err_);
        }
        if (hooks_.wrapStore) options.store = hooks_.wrapStore(std::move(options.store));
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        engine::Engine& engine = *engine_;
        engine.localization().Load(engine::FindAssetsFolder() / "lang");
        // The device services choose the language (the stored one, else the system's) and
        // its font; they are made before any scene so that every label gets that font. A run
        // with a window lends them the browser and, once it is open, the window.
        // TESSILO_NO_BROWSER (set by the tests) keeps the pages unopened, only recorded.
        const char* noBrowser = std::getenv("TESSILO_NO_BROWSER");
        if (!line_.headless && !(noBrowser && *noBrowser && std::string_view(noBrowser) != "0")) {
            device_.openAddress = [](std::string_view address) {
                std::ostringstream quiet;  // OpenUrl names the address when it fails: not logged
                return platform::OpenUrl(address, quiet);
            };
        }
        if (line_.controls) {
            ControlSettings::share(engine).OverridePreset(
                ControlSettings::PresetFromName(*line_.controls));
        }
        device_.localNetwork = hooks_.localNetwork;
        if (hooks_.networkReachable) device_.networkReachable = hooks_.networkReachable;
        device_.hostLink = hooks_.hostLink;
        engine.SetShared<DeviceSettings>(&device_);
        DeviceCallManager::share(engine);
        RegisterScenes(engine);
        scene_ = line_.scene;
        ConfigureNetwork(engine);
        ConfigureReplays(engine);
        if (!engine.HasScene(scene_)) {
            err_ << "tessilo: there is no scene \"" << scene_ << "\" (scenes:";
            const char* separator = " ";
            for (const std::string& name : engine.sceneNames()) {
                err_ << separator << name;
                separator = ", ";
            }
            err_ << ")\n";
            return 2;
        }
        limit_ = line_.frameLimit();
        if (limit_ == 0 && script_ && line_.headless) {
            limit_ = int(script_->lastFrame());
        }
        return -1;
    }

    // The window's run, one frame at a time, for a loop outside (the browser's): opens the
    // window and the scene (-1 when it can go on, else the exit code).
    int OpenWindow() {
        try {
            return StartWindow(*engine_);
        } catch (const std::exception& e) {
            err_ << "tessilo: the game window cannot be opened: " << e.what() << "\n";
            return 1;
        }
    }
    // One frame of the window: false once the run has ended (then CloseWindow reports).
    bool WindowFrame() {
        try {
            return window_ && StepWindow();
        } catch (const std::exception& e) {
            err_ << "tessilo: the game stopped: " << e.what() << "\n";
            failed_ = true;
            return false;
        }
    }
    int CloseWindow() {
        if (!window_) return 1;
        return failed_ ? (EndWindow(), 1) : EndWindow();
    }
    bool paced() const { return window_ && window_->paced; }
    engine::Engine* engine() { return engine_.get(); }

private:
    // After the match is over, a network run goes on this long so that the last messages
    // reach the other device before this one leaves.
    static constexpr int networkEndFrames = 90;
    static constexpr std::chrono::milliseconds networkEndWait{2000};
    // A server alone waits this much longer for the players to leave before the next room.
    static constexpr std::chrono::milliseconds serverLeaveWait{5000};

    // The discovery address and port, the game port (through a meter that counts what this
    // device sends), the computer player of network boards and the start in the lobby.
    void ConfigureNetwork(engine::Engine& engine) {
        NetworkAddressControl::Settings& discovery = NetworkAddressControl::defaultSettings(engine);
        if (line_.broadcast) discovery.broadcastAddress = *line_.broadcast;
        if (line_.broadcastPort) discovery.port = *line_.broadcastPort;
        network_battle::AutoplayLevel(engine) = line_.autoplay;
        if (!line_.startsNetwork() && !line_.netPort && !line_.broadcast && !line_.webPort &&
            !line_.noWeb) {
            return;
        }
        GameNetworkControl& lobby = GameNetworkControl::share(engine);
        GameNetworkControl::Settings settings = lobby.settings();
        if (line_.netPort) settings.networkPort = *line_.netPort;
        if (line_.webPort) settings.webPort = *line_.webPort;
        if (line_.noWeb) settings.webPort = 0;
        // Discovery kept to this machine keeps the game's server to it too.
        if (discovery.broadcastAddress.starts_with("127.")) settings.bindAddress = "127.0.0.1";
        sent_ = std::make_shared<TransportMeter::Counts>();
        settings.wrapLink = [counts = sent_](std::unique_ptr<netlayer::Transport> link) {
            return std::make_unique<TransportMeter>(std::move(link), counts);
        };
        lobby.SetSettings(std::move(settings));
        if (!line_.startsNetwork()) return;
        network_lobby::Request request;
        if (line_.serve) {
            request.entry = network_lobby::Entry::Serve;
        } else if (line_.host) {
            request.entry = network_lobby::Entry::Create;
        } else if (line_.join) {
            request.entry = network_lobby::Entry::Join;
            request.address = *line_.join;
        } else {
            request.entry = network_lobby::Entry::Find;
            request.joinFirst = true;
        }
        network_lobby::PendingRequest(engine) = std::move(request);
        scene_ = std::string(network_lobby::sceneName);
    }

    // A run in the window keeps every game's replay in the folder beside the settings; any run
    // writes its game to the file that --record names.
    void ConfigureReplays(engine::Engine& engine) {
        ReplayLibrary& library = ReplayLibrary::share(engine);
        library.log = &err_;
        library.nextFile = line_.record;
        const std::filesystem::path store = line_.prefs ? *line_.prefs : engine::DefaultStorePath();
        library.dataFolder = store.parent_path();
        if (!line_.headless) {
            library.folder = ReplayLibrary::FolderBeside(store);
            library.RemoveLeftovers();
        }
    }

    // The replay named by --replay, read and started in place of the run's scene.
    ReplayPlayer* StartReplay(engine::Engine& engine) {
        std::string error;
        std::optional<replay::Replay> replay = replay::ReplayFile::Load(line_.replay, error);
        ReplayPlayer* player =
            replay ? ReplayPlayer::Play(engine, std::move(*replay), error) : nullptr;
        if (!player) err_ << "tessilo: " << line_.replay.string() << ": " << error << "\n";
        return player;
    }

    // --replay with --headless: the replay played at full speed to its end, and what was played
    // printed; 1 when it did not play as it was recorded.
    int CheckReplay(engine::Engine& engine) {
        if (!StartReplay(engine)) return 2;
        const replay::Replay& replay = ReplayPlayer::Active(engine)->replay();
        const std::int64_t recordedFrames = replay.end.frame;
        nlohmann::json report;
        report["file"] = line_.replay.string();
        report["mode"] = replay.header.value("mode", "");
        report["frames"] = recordedFrames;
        report["operations"] = replay.operations.size();
        report["checks"] = replay.checks.size() + 1;  // and the end's
        ReplayPlayer* player = ReplayPlayer::Active(engine);
        while (player && !player->finished() && !engine.quitRequested()) {
            engine.Step();
            if (ReplayPlayer* now = ReplayPlayer::Active(engine); now != player) player = now;
        }
        int status = 0;
        if (!player) {
            report["diverged"] = {{"section", "scene"}};
            err_ << "tessilo: the replay's game ended before its last frame\n";
            status = 1;
        } else {
            report["framesPlayed"] = player->framesPlayed();
            report["checksPassed"] = player->checksPassed();
            nlohmann::json sections = nlohmann::json::array();
            for (const replay::BoardHashes& board : replay.end.boards)
                sections.push_back(
                    {{"rows", board.rows}, {"blocks", board.blocks}, {"counters", board.counters}});
            report["stateHashes"] = std::move(sections);
            if (const auto& diverged = player->diverged()) {
                report["diverged"] = {{"frame", diverged->frame},
                                      {"board", diverged->board},
                                      {"section", diverged->section}};
                err_ << "tessilo: the replay does not play as recorded: board " << diverged->board
                     << " differs in its " << diverged->section << " at frame " << diverged->frame
                     << "\n";
                status = 1;
            } else {
                report["diverged"] = nullptr;
            }
        }
        nlohmann::json summary = GameSummary::Of(engine, line_.seed);
        // The boards as the game's own summary of the recorded run gave them.
        nlohmann::json hashes = nlohmann::json::array();
        for (const nlohmann::json& board : summary["boards"])
            hashes.push_back(board["hash"]);
        report["hashes"] = std::move(hashes);
        summary["replay"] = std::move(report);
        out_ << summary.dump(2) << "\n";
        return status;
    }

    // What this device sent during the match (from the play scene's start to the match's end).
    void MeasureNetwork(engine::Engine& engine) {
        if (!sent_) return;
        const bool inPlay = engine.sceneName() == network_battle::sceneName;
        if (inPlay && playStartFrame_ < 0) {
            playStartFrame_ = engine.frame();
            playStart_ = *sent_;
            playStartWall_ = std::chrono::steady_clock::now();
        }
        if (inPlay && overFrame_ < 0 && MatchOver(engine)) {
            overFrame_ = engine.frame();
            over_ = *sent_;
            overWall_ = std::chrono::steady_clock::now();
        }
    }

    void ReportNetwork(nlohmann::json& summary, engine::Engine& engine) const {
        if (!sent_) return;
        nlohmann::json network;
        network["bytesSent"] = sent_->bytes;
        network["messagesSent"] = sent_->messages;
        network["wireBytesSent"] = sent_->wireBytes;
        network["wirePacketsSent"] = sent_->wirePackets;
        if (playStartFrame_ >= 0) {
            const std::int64_t end = overFrame_ >= 0 ? overFrame_ : engine.frame();
            const TransportMeter::Counts& last = overFrame_ >= 0 ? over_ : *sent_;
            const std::uint64_t bytes = last.bytes - playStart_.bytes;
            const std::uint64_t messages = last.messages - playStart_.messages;
            const double seconds = double(end - playStartFrame_) * engine::Engine::kFrameDuration;
            network["matchSeconds"] = seconds;
            network["matchBytesSent"] = bytes;
            network["matchMessagesSent"] = messages;
            network["matchBytesPerSecond"] = seconds > 0 ? double(bytes) / seconds : 0.0;
            // The wire keeps to real time (ENet's clock), whatever the speed of the game.
            const double wall =
                std::chrono::duration<double>(
                    (overFrame_ >= 0 ? overWall_ : std::chrono::steady_clock::now()) -
                    playStartWall_)
                    .count();
            const std::uint64_t wireBytes = last.wireBytes - playStart_.wireBytes;
            const std::uint64_t wirePackets = last.wirePackets - playStart_.wirePackets;
            network["matchWallSeconds"] = wall;
            network["matchWireBytesSent"] = wireBytes;
            network["matchWirePacketsSent"] = wirePackets;
            network["wireBytesPerSecond"] = wall > 0 ? double(wireBytes) / wall : 0.0;
            network["wirePacketsPerSecond"] = wall > 0 ? double(wirePackets) / wall : 0.0;
        }
        // The check that the devices' copies of the boards agree: the reports this device sent,
        // the ones its server compared, whether a copy was found unlike the server's, the
        // server's copies pushed (the host) or taken (a joiner), and whether the server closed
        // this device for copies that kept differing.
        if (NetPlayerManager* match = NetPlayerManager::share(engine)) {
            network["syncReportsSent"] = match->syncReportsSent;
            network["syncChecks"] = match->syncChecks;
            network["outOfSync"] = match->outOfSync().has_value();
            network["resyncs"] = match->resyncs;
            network["closedOutOfSync"] = match->closedOutOfSync();
            network["playerLeft"] = PlayerLeft(engine);
            // Frames from a move of this device's own board to the server's call for it: how
            // many moves took each count.
            nlohmann::json answers = nlohmann::json::object();
            for (const auto& [frames, moves] : match->answerFrames)
                answers[std::to_string(frames)] = moves;
            network["answerFrames"] = std::move(answers);
        }
        // The match's result screen, once its title shows: the title and the lines under it.
        if (engine::Node* title = engine.Find("/UI Root/NetworkGameoverMenu/Title");
            title && title->activeInHierarchy() && title->text) {
            network["result"] = title->text->text;
            engine::Node* detail = engine.Find("/UI Root/NetworkGameoverMenu/Detail");
            network["resultDetail"] =
                detail && detail->activeInHierarchy() && detail->text ? detail->text->text : "";
        }
        // The network menus as they stand: the screens up and the game room's names.
        if (engine::Node* menus = engine.Find("/UI Root/NetworkUI")) {
            nlohmann::json screens = nlohmann::json::array();
            for (std::size_t i = 0; i < menus->childCount(); ++i) {
                engine::Node* screen = menus->child(i);
                if (screen->activeInHierarchy()) screens.push_back(screen->name());
            }
            network["screens"] = std::move(screens);
        }
        if (engine::Node* names = engine.Find("/UI Root/NetworkUI/GameRoom/PlayersName")) {
            nlohmann::json room = nlohmann::json::array();
            for (std::size_t i = 0; i < names->childCount(); ++i) {
                engine::Node* label = names->child(i);
                if (!label->destroyRequested() && label->text) room.push_back(label->text->text);
            }
            network["room"] = std::move(room);
        }
        summary["network"] = std::move(network);
    }

    // Input and test aids of the coming frame; false once the run is to end after it.
    bool Apply(engine::Engine& engine, std::int64_t frame, platform::SdlWindow* window) {
        bool goOn = true;
        if (!script_) return goOn;
        for (const InputScript::Command* c : script_->At(frame)) {
            const int height = engine.screen().height;
            switch (c->kind) {
                case InputScript::Kind::Key:
                    engine.inputQueue().PressKey(c->key);
                    break;
                case InputScript::Kind::KeyDown:
                    engine.inputQueue().KeyDown(c->key);
                    break;
                case InputScript::Kind::KeyUp:
                    engine.inputQueue().KeyUp(c->key);
                    break;
                case InputScript::Kind::Click: {
                    // The centre of the pixel, counted on the window as the screenshots are:
                    // full screen, a click in a bar beside the game hits nothing.
                    const float x = float(c->point.x) + 0.5f, y = float(c->point.y) + 0.5f;
                    const platform::ScreenPlacement placement =
                        window ? window->placement()
                               : platform::ScreenPlacement::Whole(engine.screen().width, height);
                    if (!placement.Contains(x, y)) break;
                    const engine::Vec2 point = placement.ToScreen(x, y);
                    engine.inputQueue().MouseMove(point);
                    engine.inputQueue().MouseDown(point);
                    break;
                }
                case InputScript::Kind::Resize:
                    if (window) {
                        window->Resize(c->width, c->height);
                    } else {
                        engine.screen() = {
                            c->width, c->height, {0, 0, float(c->width), float(c->height)}};
                    }
                    break;
                case InputScript::Kind::Screenshot:
                    if (window) {
                        window->RequestScreenshot(c->path);
                    } else {
                        err_ << "tessilo: script line " << c->line
                             << ": a screenshot needs the window; skipped in --headless\n";
                    }
                    break;
                case InputScript::Kind::Quit:
                    goOn = false;
                    break;
                case InputScript::Kind::TestFill:
                    TestFill(engine, c->row, c->pattern, err_);
                    break;
                case InputScript::Kind::PadAttach:
                case InputScript::Kind::PadDetach:
                case InputScript::Kind::PadDown:
                case InputScript::Kind::PadUp:
                case InputScript::Kind::PadPress:
                case InputScript::Kind::PadAxis:
                    if (window) {
                        DriveVirtualPad(*c);
                        window->PollPadEvents();  // in this frame, as a key would be
                    } else {
                        DriveScriptPad(*c, engine.inputQueue());
                    }
                    break;
            }
        }
        return goOn;
    }

    // A window run plugs SDL virtual pads in, so that their buttons and axes come the way of a
    // real pad's.
    void DriveVirtualPad(const InputScript::Command& c) {
        std::unique_ptr<platform::VirtualPad>& pad = virtualPads_[c.pad];
        if (c.kind == InputScript::Kind::PadAttach) {
            try {
                pad = std::make_unique<platform::VirtualPad>();
            } catch (const std::exception& e) {
                err_ << "tessilo: script line " << c.line << ": " << e.what() << "\n";
            }
            return;
        }
        if (!pad) return;  // it could not be made
        switch (c.kind) {
            case InputScript::Kind::PadDetach:
                pad.reset();
                break;
            case InputScript::Kind::PadDown:
            case InputScript::Kind::PadUp:
                pad->SetButton(c.key, c.kind == InputScript::Kind::PadDown);
                break;
            case InputScript::Kind::PadPress:
                pad->Press(c.key);
                break;
            case InputScript::Kind::PadAxis:
                pad->SetAxis(c.axis, c.value);
                break;
            default:
                break;
        }
    }

    // A headless run has no SDL: its pads go straight to the game's pad input, which makes the
    // same keys of them as of SDL's pads.
    void DriveScriptPad(const InputScript::Command& c, engine::InputQueue& queue) {
        switch (c.kind) {
            case InputScript::Kind::PadAttach:
                scriptPads_.Added(c.pad, queue);
                break;
            case InputScript::Kind::PadDetach:
                scriptPads_.Removed(c.pad, queue);
                break;
            case InputScript::Kind::PadDown:
            case InputScript::Kind::PadUp:
                scriptPads_.Button(c.pad, c.key, c.kind == InputScript::Kind::PadDown, queue);
                break;
            case InputScript::Kind::PadPress:
                scriptPads_.Button(c.pad, c.key, true, queue);
                scriptPads_.Button(c.pad, c.key, false, queue);
                break;
            case InputScript::Kind::PadAxis:
                scriptPads_.Moved(c.pad, c.axis, c.value, queue);
                break;
            default:
                break;
        }
    }

    using Clock = std::chrono::steady_clock;

    // A headless run on the network keeps to `speed` times real time: each frame waits for its
    // moment, and a run that fell behind catches up by no more than four frames at once.
    class NetworkPace {
    public:
        explicit NetworkPace(double speed)
            : frameTime_(std::chrono::duration_cast<Clock::duration>(
                  std::chrono::duration<double>(engine::Engine::kFrameDuration / speed))),
              next_(Clock::now()) {}
        void Wait() {
            std::this_thread::sleep_until(next_);
            next_ = std::max(next_ + frameTime_, Clock::now() - 4 * frameTime_);
        }

    private:
        Clock::duration frameTime_;
        Clock::time_point next_;
    };

    int RunHeadless(engine::Engine& engine) {
        engine.SetAudio(std::make_unique<engine::HeadlessAudio>());
        if (!line_.replay.empty()) return CheckReplay(engine);
        if (line_.serve) return Serve(engine);
        engine.LoadSceneNow(scene_);
        PlaceComputerPlayers(engine, line_);
        std::int64_t overAt = -1;
        NetworkPace pace(line_.networkSpeed);
        Clock::time_point overWall;
        while (!engine.quitRequested() && (limit_ <= 0 || engine.frame() < limit_)) {
            // On the network the other device keeps to real time: so does this one.
            if (sent_) pace.Wait();
            const bool goOn = Apply(engine, engine.frame() + 1, nullptr);
            engine.Step();
            MeasureNetwork(engine);
            if (!goOn) break;
            // Stopped here by --stop-at: the own board sends nothing more, and the run ends
            // like one whose match is over, once the last messages are in.
            const bool stopped = line_.stopAt > 0 && engine.time() >= line_.stopAt;
            if (NetPlayerManager* match = NetPlayerManager::share(engine); match && stopped)
                match->HoldOwnBoard();
            if ((line_.untilOver && MatchOver(engine)) || stopped) {
                if (!sent_) break;
                if (overAt < 0) {
                    overAt = engine.frame();
                    overWall = Clock::now();
                }
                // Game frames and real time both: a slow or fast run still lets the other
                // device take the last messages before this one leaves.
                if (engine.frame() - overAt >= networkEndFrames &&
                    Clock::now() - overWall >= networkEndWait)
                    break;
            }
        }
        nlohmann::json summary = GameSummary::Of(engine, line_.seed);
        ReportNetwork(summary, engine);
        out_ << summary.dump(2) << "\n";
        return 0;
    }

    // --serve: a server alone plays match after match between the joiners that take its two
    // seats, and prints each match's summary (its copies of both boards) as the match ends.
    int Serve(engine::Engine& engine) {
        engine.LoadSceneNow(scene_);
        NetworkPace pace(line_.networkSpeed);
        std::int64_t overAt = -1;
        Clock::time_point overWall;
        int served = 0;
        bool reported = false;
        while (!engine.quitRequested() && (limit_ <= 0 || engine.frame() < limit_)) {
            pace.Wait();
            const bool goOn = Apply(engine, engine.frame() + 1, nullptr);
            engine.Step();
            MeasureNetwork(engine);
            if (!goOn) break;
            // A room that could not listen (its ports taken) would wait for nobody.
            if (engine.sceneName() == network_lobby::sceneName &&
                !GameNetworkControl::share(engine).isNetworkActive()) {
                err_ << "tessilo: cannot serve the battle\n";
                return 1;
            }
            if (engine.sceneName() != network_battle::sceneName || !MatchOver(engine)) continue;
            if (overAt < 0) {
                overAt = engine.frame();
                overWall = Clock::now();
            }
            // The summary once the last messages are in, as a headless player's run gives it;
            // the room then closes when the players have left (within a bound: a link that
            // went silent is not waited for), so that none of them loses its server first.
            const auto waited = Clock::now() - overWall;
            if (engine.frame() - overAt < networkEndFrames || waited < networkEndWait) continue;
            if (!reported) {
                reported = true;
                nlohmann::json summary = GameSummary::Of(engine, line_.seed);
                ReportNetwork(summary, engine);
                // The players leave once it is over, sooner or later than this: only one that
                // left while it ran ended the match.
                if (const NetPlayerManager* match = NetPlayerManager::share(engine))
                    summary["network"]["playerLeft"] = match->playerLeft();
                summary["match"] = ++served;
                out_ << summary.dump(2) << std::endl;
            }
            if (JoinersConnected(engine) && waited < networkEndWait + serverLeaveWait) continue;
            if (line_.matches > 0 && served >= line_.matches) break;
            reported = false;
            // A new room for the next two: the match's server goes, a fresh one listens.
            GameNetworkControl::share(engine).GameDisconnected();
            overAt = -1;
            playStartFrame_ = -1;
            overFrame_ = -1;
            network_lobby::Request request;
            request.entry = network_lobby::Entry::Serve;
            network_lobby::PendingRequest(engine) = std::move(request);
            engine.LoadScene(std::string(network_lobby::sceneName));
        }
        return 0;
    }

    // Whether a joiner's connection is still open on this device's server.
    static bool JoinersConnected(engine::Engine& engine) {
        auto* control = engine.GetShared<GameNetworkControl>();
        netlayer::NetworkServer* server = control ? control->manager().server() : nullptr;
        if (!server) return false;
        const std::vector<netlayer::ConnectionId> connections = server->connections();
        return std::any_of(connections.begin(), connections.end(),
                           [server](netlayer::ConnectionId c) { return !server->IsLocal(c); });
    }

    // What lasts as long as the window: the window, the audio, the bridges lent to the game.
    struct WindowRun {
        WindowRun(engine::Engine& engine, platform::SdlWindow::Options options,
                  DeviceSettings& device,
                  std::map<int, std::unique_ptr<platform::VirtualPad>>& pads)
            : engine(engine),
              device(device),
              pads(pads),
              paced(options.paced),
              window(engine, options),
              desktopWindow(window),
              captureBridge(window) {
            engine.SetAudio(std::make_unique<platform::SdlAudio>(engine));
            device.window = &desktopWindow;
            // The picture makers reach the window through the bridge while the window lasts.
            engine.SetShared<CaptureService>(&captureBridge);
        }
        WindowRun(const WindowRun&) = delete;
        WindowRun& operator=(const WindowRun&) = delete;
        ~WindowRun() {
            // The script's pads are unplugged while the window's pads still listen.
            pads.clear();
            engine.SetShared<CaptureService>(nullptr);
            device.window = nullptr;
        }

        engine::Engine& engine;
        DeviceSettings& device;
        std::map<int, std::unique_ptr<platform::VirtualPad>>& pads;
        bool paced;
        platform::SdlWindow window;
        SdlDesktopWindow desktopWindow;
        CaptureBridge captureBridge;
        bool quitAfterFrame = false;
        std::int64_t stoppedAt = -1;  // the frame --stop-at stopped the own board in
        int frames = 0;
        std::vector<double> cpu;
    };

    int StartWindow(engine::Engine& engine) {
        platform::SdlWindow::Options options;
        // Scripts and timing runs go as fast as the frames can be made.
        // ... except on the network, where the other device keeps to real time.
        options.paced = (!script_ && !line_.timing) || sent_ != nullptr;
        if (hooks_.softwareRenderer) options.softwareRenderer = true;
        if (hooks_.mousePresent) options.mousePresent = hooks_.mousePresent;
        window_ = std::make_unique<WindowRun>(engine, options, device_, virtualPads_);
        if (line_.replay.empty()) {
            engine.LoadSceneNow(scene_);
            PlaceComputerPlayers(engine, line_);
        } else if (ReplayPlayer* player = StartReplay(engine)) {
            player->onLeave = [&engine] { engine.Quit(); };
        } else {
            window_.reset();
            return 2;
        }
        if (line_.capture) AttachCaptureTools(engine);
        // A replay's keys decide how a frame steps the game.
        window_->window.SetStepper([&engine] { ReplayPlayer::StepFrame(engine); });
        window_->window.SetFrameCallback(
            [this, &engine](platform::SdlWindow& w, std::int64_t frame) {
                if (!Apply(engine, frame, &w)) window_->quitAfterFrame = true;
                if (line_.untilOver && MatchOver(engine)) window_->quitAfterFrame = true;
                // Stopped by --stop-at: the own board sends nothing more, and the window closes
                // once the last messages have had time to arrive.
                if (line_.stopAt > 0 && engine.time() >= line_.stopAt) {
                    if (NetPlayerManager* match = NetPlayerManager::share(engine)) {
                        match->HoldOwnBoard();
                        if (window_->stoppedAt < 0) window_->stoppedAt = frame;
                    }
                    if (window_->stoppedAt >= 0 && frame - window_->stoppedAt >= networkEndFrames)
                        window_->quitAfterFrame = true;
                }
            });
        return -1;
    }

    bool StepWindow() {
        WindowRun& run = *window_;
        if (limit_ > 0 && run.frames >= limit_) return false;
        const double before = ThreadCpuSeconds();
        if (!run.window.RunFrame()) return false;
        if (line_.timing) run.cpu.push_back(ThreadCpuSeconds() - before);
        ++run.frames;
        // The frame the match ended in is the last, as in a headless run (the frame callback
        // sees it only before the next frame).
        if (line_.untilOver && MatchOver(*engine_)) return false;
        return !run.quitAfterFrame;
    }

    int EndWindow() {
        WindowRun& run = *window_;
        engine::Engine& engine = *engine_;
        int status = 0;
        if (run.window.failedScreenshots() > 0) status = 1;
        if (!line_.screenshot.empty() && !run.window.SaveScreenshot(line_.screenshot)) status = 1;
        // A scripted run, and one that ends with its match, report like a headless one, so that
        // a test can read the boards.
        if (script_ || line_.untilOver || line_.stopAt > 0) {
            nlohmann::json summary = GameSummary::Of(engine, line_.seed);
            ReportNetwork(summary, engine);
            out_ << summary.dump(2) << "\n";
        }
        if (line_.timing) {
            out_ << "timing: " << run.cpu.size() << " frames at " << engine.screen().width << " x "
                 << engine.screen().height << " (" << run.window.rendererName()
                 << "), CPU per frame: median " << Percentile(run.cpu, 0.5) * 1000
                 << " ms, 99th percentile " << Percentile(run.cpu, 0.99) * 1000
                 << " ms; frames drawn " << run.window.renderer().framesDrawn()
                 << " (of them in part " << run.window.renderer().framesDrawnInPart()
                 << "), unchanged " << run.window.renderer().framesUnchanged() << "\n";
        }
        window_.reset();
        return status;
    }

    int RunWindow(engine::Engine& engine) {
        try {
            if (const int status = StartWindow(engine); status >= 0) return status;
            const auto seconds = [] {
                return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
            };
            platform::FramePacer pacer(engine::Engine::kFrameDuration, 0.25);
            pacer.Start(seconds());
            while (StepWindow()) {
                if (!window_->paced) continue;
                const double wait = pacer.FrameDone(seconds());
                if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            }
            return EndWindow();
        } catch (const std::exception& e) {
            window_.reset();
            err_ << "tessilo: the game window cannot be opened: " << e.what() << "\n";
            return 1;
        }
    }

    const CommandLine& line_;
    DeviceSettings device_;  // lent to the device services; outlives the run's engine
    std::ostream& out_;
    std::ostream& err_;
    Hooks hooks_;
    std::optional<InputScript> script_;
    std::map<int, std::unique_ptr<platform::VirtualPad>> virtualPads_;  // a window run's
    engine::GamePadInput scriptPads_;                                   // a headless run's
    int limit_ = 0;
    std::string scene_;
    std::shared_ptr<TransportMeter::Counts> sent_;  // set when this run uses the network
    std::int64_t playStartFrame_ = -1;
    TransportMeter::Counts playStart_;
    std::chrono::steady_clock::time_point playStartWall_;
    std::int64_t overFrame_ = -1;
    TransportMeter::Counts over_;
    std::chrono::steady_clock::time_point overWall_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<WindowRun> window_;  // declared after the engine: goes first
    bool failed_ = false;
};

int GameProgram::Run(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    return Runner(commandLine, out, err, {}).Run();
}

GameProgram::GameProgram(const CommandLine& commandLine, std::ostream& out, std::ostream& err,
                         Hooks hooks)
    : runner_(std::make_unique<Runner>(commandLine, out, err, std::move(hooks))) {}

GameProgram::~GameProgram() = default;

int GameProgram::Open() {
    if (const int status = runner_->Prepare(); status >= 0) return status;
    return runner_->OpenWindow();
}

bool GameProgram::Frame() {
    return runner_->WindowFrame();
}

int GameProgram::Close() {
    return runner_->CloseWindow();
}

bool GameProgram::paced() const {
    return runner_->paced();
}

engine::Engine* GameProgram::engine() {
    return runner_->engine();
}
