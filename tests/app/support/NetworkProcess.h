#pragma once

// Two game programs side by side on loopback: ports of a test's own, the host started first and
// the joiner a moment later, and the boards of their JSON summaries.

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/support/GameProcess.h"
#include "netlayer/LoopbackPort.h"

namespace app_test {

// Ports of this test's own: discovery and game, on loopback.
struct Ports {
    std::string discovery = std::to_string(netlayer::testing::FreeLoopbackPort());
    std::string game = std::to_string(netlayer::testing::FreeLoopbackPort());
    std::string web = std::to_string(netlayer::testing::FreeLoopbackPort());

    std::vector<std::string> Arguments() const {
        return {"--broadcast",      "127.255.255.255",
                "--broadcast-port", discovery,
                "--net-port",       game,
                "--web-port",       web};
    }
};

inline std::vector<std::string> Join(std::vector<std::string> a,
                                     const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two programs side by side: the host starts first, the joiner a moment later.
inline std::pair<GameRun, GameRun> RunPair(const std::vector<std::string>& host,
                                           const std::vector<std::string>& joiner,
                                           const std::string& name, std::chrono::seconds timeout) {
    const auto hostDir = TestFolder(name + "-host"), joinerDir = TestFolder(name + "-joiner");
    auto hostRun = std::async(std::launch::async, [=] { return RunGame(host, hostDir, timeout); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto joinerRun =
        std::async(std::launch::async, [=] { return RunGame(joiner, joinerDir, timeout); });
    return {hostRun.get(), joinerRun.get()};
}

inline const nlohmann::json* Board(const nlohmann::json& summary, const std::string& path) {
    for (const nlohmann::json& board : summary["boards"])
        if (board["path"] == path) return &board;
    return nullptr;
}

}  // namespace app_test
