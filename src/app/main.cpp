/*
 * Parses the command line, then answers a short request itself, runs the league or hands over to
 * the game program. What each branch returns is the process's exit status.
 */
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>

#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/GameProgram.h"
#include "engine/Assets.h"
#include "league/League.h"

namespace {

std::atomic<bool> gStopLeague{false};

// Ctrl+C ends the league after the games finished so far; a second one ends the program at once.
void StopLeague(int) {
    gStopLeague.store(true);
    // With the default action back, the next Ctrl+C ends the process even if the league has not
    // looked at the flag yet.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine commandLine = CommandLine::Parse(argc, argv);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            std::cout << CommandLine::HelpText();
            return 0;
        case CommandLine::Action::Version:
            std::cout << "tessilo " << TESSILO_VERSION << "\n";
            return 0;
        case CommandLine::Action::Error:
            std::cerr << "tessilo: " << commandLine.error << "\nTry 'tessilo --help'.\n";
            // A mistake on the command line exits with 2, an icon that could not be written with
            // 1.
            return 2;
        case CommandLine::Action::WriteIcon: {
            const int pixels = commandLine.iconSize.value_or(AppIcon::size);
            return AppIcon::Write(commandLine.iconFile, pixels, std::cerr) ? 0 : 1;
        }
        case CommandLine::Action::DataFolder:
            std::cout << engine::FindAssetsFolder().string() << "\n";
            return 0;
        case CommandLine::Action::League: {
            // A signal handler may touch an atomic only if it is lock-free: a lock held by the
            // interrupted code would never be released.
            static_assert(std::atomic<bool>::is_always_lock_free);
            std::signal(SIGINT, StopLeague);
            std::signal(SIGTERM, StopLeague);
            return league::Run(commandLine.league, std::cout, std::cerr, gStopLeague,
                               isatty(STDERR_FILENO) != 0);
        }
        case CommandLine::Action::Play:
            break;
    }
    return GameProgram::Run(commandLine, std::cout, std::cerr);
}
