#pragma once

// Runs the real tessilo program as a player would start it, with a script of key presses, clicks
// and screenshots, and reads what it printed and the pictures it saved.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

extern char** environ;

namespace app_test {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A folder of its own for one test's scripts, stores and screenshots.
inline std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("tessilo-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program with `arguments` and waits for it (at most `timeout`, then kills it).
inline GameRun RunGame(const std::vector<std::string>& arguments, const std::filesystem::path& dir,
                       std::chrono::seconds timeout = std::chrono::seconds(120)) {
    // The software renderer, as on a machine without a GPU; the leak suppressions of the window
    // tests when run outside ctest.
    setenv("TESSILO_RENDERER", "software", 1);
    setenv("TESSILO_NO_BROWSER", "1", 1);  // a test never opens store or social pages
    setenv("TESSILO_ASSETS", TESSILO_TEST_SOURCE_DIR "/assets", 0);
    // The programs keep their settings, replays and dumps in a folder of this test process (the
    // host and the joiner of a test share it), never among the player's own, whose newest
    // replays they would otherwise push out.
    static const test_support::TempFolder dataHome("data-home");
    setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    setenv("LSAN_OPTIONS",
           "suppressions=" TESSILO_TEST_SOURCE_DIR "/tests/platform/lsan.supp:print_suppressions=0",
           0);
    const std::filesystem::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {TESSILO_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    GameRun run;
    const int spawned = posix_spawn(&pid, TESSILO_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.err = "cannot start " TESSILO_BINARY;
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.err = "killed after the timeout\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadFile(outFile);
    run.err += ReadFile(errFile);
    return run;
}

inline std::filesystem::path WriteScript(const std::filesystem::path& dir,
                                         const std::vector<std::string>& lines,
                                         const std::string& name = "script.txt") {
    const std::filesystem::path file = dir / name;
    std::ofstream out(file);
    for (const std::string& line : lines)
        out << line << "\n";
    return file;
}

}  // namespace app_test
