#pragma once

#include <iosfwd>

class CommandLine;

// The tessilo program once its command line is read: makes the engine (seed, store, language),
// registers the scenes and runs the chosen one headless or in the window, driven by the script
// when there is one. Messages go to `out` (the summary, the timing report) and `err`
// (problems). Answers the exit code: 0 done, 1 the window or a screenshot failed or a checked
// replay did not play as recorded, 2 bad input.
class GameProgram final {
public:
    static int Run(const CommandLine& commandLine, std::ostream& out, std::ostream& err);
};
