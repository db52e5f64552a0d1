#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

class CommandLine;

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

// The tessilo program once its command line is read: makes the engine (seed, store, language),
// registers the scenes and runs the chosen one headless or in the window, driven by the script
// when there is one. Messages go to `out` (the summary, the timing report) and `err`
// (problems). Answers the exit code: 0 done, 1 the window or a screenshot failed or a checked
// replay did not play as recorded, 2 bad input.
class GameProgram final {
public:
    static int Run(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

    // What a platform other than the desktop's changes in the run.
    struct Hooks {
        // Wraps the store the command line chose (the browser's saves its file after each
        // write).
        std::function<std::unique_ptr<engine::KeyValueStore>(
            std::unique_ptr<engine::KeyValueStore>)>
            wrapStore;
        bool softwareRenderer = false;
        // False where the device has no UDP: the LAN battle's button says it needs the desktop.
        bool localNetwork = true;
        // Unset: the window's own answer (a desktop has a mouse).
        std::optional<bool> mousePresent;
        // Whether a network is reachable; unset: this machine's interfaces (a browser has none
        // to look at, and asks itself).
        std::function<bool()> networkReachable;
        // Where the device has no UDP: the WebSocket link of the host that served it, once known
        // ("" while not known or when no host served it).
        std::function<std::string()> hostLink;
    };

    // The window's run with the frames driven from outside (the browser's animation frames):
    // Open makes the engine, the scene and the window (-1 when the run goes on, else its exit
    // code), each Frame runs one frame (false once the run has ended) and Close reports as Run
    // does at the end and answers the exit code. `commandLine` and the streams must outlive it.
    GameProgram(const CommandLine& commandLine, std::ostream& out, std::ostream& err, Hooks hooks);
    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;
    ~GameProgram();
    int Open();
    bool Frame();
    int Close();
    // Whether frames are to keep to real time (else as fast as they can be made: scripts).
    bool paced() const;
    engine::Engine* engine();

private:
    class Runner;
    std::unique_ptr<Runner> runner_;
};
