/*
 * Writes a JSON dump of a match whose board differs from the server's, puts the match's replay
 * beside it and thins out the folder. Save claims an unused name, has Describe gather the finding
 * and the boards, stores the replay under the same stem and ends with Prune, which relies on that
 * stem to delete pairs. File failures are reported in Saved: `folder` stays empty unless the dump
 * was written, so it tells success, while `error` may concern the replay alone.
 */
#include "recording/DesyncDump.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "board/BoardSideScore.h"
#include "board/BoardStateHash.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "net/BattleMessages.h"
#include "net/NetPlayerData.h"
#include "recording/NetworkReplay.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayRecorder.h"

namespace {

// Two digits a byte, the high half first: 0x3f gives "3f".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

nlohmann::json HashesJson(const replay::BoardHashes& hashes) {
    return {{"rows", hashes.rows}, {"blocks", hashes.blocks}, {"counters", hashes.counters}};
}

// The keys depend on what the board has: without a network player, an active block or a side
// score, theirs are left out.
nlohmann::json BoardJson(const BoardController& board, const char* role) {
    nlohmann::json json;
    json["board"] = role;
    if (const NetPlayerData* player = board.netPlayer) {
        json["player"] = player->playerName();
        json["playerIndex"] = player->playerIndex();
        json["operations"] = player->syncCheck().operations();
    }
    json["hashes"] = HashesJson(BoardStateHash::OfBoardAlone(board));
    nlohmann::json rows = nlohmann::json::array();
    for (int row = 0; row < BoardController::boardSizeY; ++row)
        rows.push_back(board.GetBoardData(row));
    json["rows"] = std::move(rows);
    json["blocksBytes"] = Hex(BoardStateHash::BlocksBytes(board));
    json["countersBytes"] = Hex(BoardStateHash::CountersBytes(board, false));
    if (const BlockBaseClass* block = board.activeBlock()) {
        json["block"] = {{"type", block->type()},
                         {"x", block->currentX()},
                         {"y", block->currentY()},
                         {"r", block->currentR()}};
    }
    if (board.sideScore) {
        json["score"] = board.sideScore->score;
        json["lines"] = board.sideScore->lineNumber();
    }
    json["gameOver"] = board.isGameOver;
    return json;
}

}  // namespace

// The names match the keys HashesJson writes, so a finding's section tells which entry of `server`
// and `device` to compare. Values other than the two cases read as "counters".
const char* DesyncDump::SectionName(int section) {
    switch (section) {
        case battle_messages::rowsSection:
            return "rows";
        case battle_messages::blocksSection:
            return "blocks";
        default:
            return "counters";
    }
}

nlohmann::json DesyncDump::Describe(engine::Engine& engine,
                                    const NetPlayerManager::OutOfSync& outOfSync) {
    nlohmann::json dump;
    dump["gameVersion"] = TESSILO_VERSION;
    dump["frame"] = engine.frame();
    dump["outOfSync"] = {{"board", outOfSync.board},
                         {"player", outOfSync.playerName},
                         {"ownBoard", outOfSync.ownBoard},
                         {"section", SectionName(outOfSync.section)},
                         {"operations", outOfSync.operations},
                         {"server", HashesJson(outOfSync.server)},
                         {"device", HashesJson(outOfSync.device)}};
    // Made an array at once, so that without a running match the dump holds [] and not null. The
    // boards are read now, while the hashes above come from the finding.
    nlohmann::json boards = nlohmann::json::array();
    if (GameStateManager* match = GameStateManager::Of(engine)) {
        if (match->board1) boards.push_back(BoardJson(*match->board1, "own"));
        if (match->board2) boards.push_back(BoardJson(*match->board2, "other"));
    }
    dump["boards"] = std::move(boards);
    return dump;
}

DesyncDump::Saved DesyncDump::Save(engine::Engine& engine,
                                   const NetPlayerManager::OutOfSync& outOfSync) {
    Saved saved;
    const ReplayLibrary& library = ReplayLibrary::share(engine);
    if (library.dataFolder.empty()) {
        saved.error = "no data folder";
        return saved;
    }
    const std::filesystem::path folder = library.dataFolder / folderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        saved.error = folder.string() + ": " + ec.message();
        return saved;
    }
    // Both devices of a match on one machine may share the folder and find it in the same
    // second: a name already taken gets a number, and the file is made only if it is new.
    const std::string base = ReplayLibrary::TimeStamp() + "_" + network_replay::mode;
    std::string stem;
    std::FILE* file = nullptr;
    // Tries the plain name, then "-2" up to "-100". Any failure to open moves on to the next name,
    // so a folder that cannot be written costs all 100 tries before the error.
    for (int n = 1; !file && n <= 100; ++n) {
        stem = n == 1 ? base : base + "-" + std::to_string(n);
        saved.dump = folder / (stem + ".json");
        // The x flag makes fopen fail on an existing file, checking and creating in one step, so
        // two processes cannot both claim a name.
        file = std::fopen(saved.dump.c_str(), "wx");
    }
    if (!file) {
        saved.error = saved.dump.string() + ": not written";
        return saved;
    }
    const std::string text = Describe(engine, outOfSync).dump(2) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that it runs even after a short write; buffered data may fail only
    // when it is flushed here.
    if (std::fclose(file) != 0 || !written) {
        saved.error = saved.dump.string() + ": not written";
        return saved;
    }
    if (ReplayRecorder* recorder = ReplayRecorder::Of(engine)) {
        saved.replay = folder / (stem + std::string(ReplayLibrary::extension));
        // The dump counts even if this fails: only the replay's path is cleared, and the save goes
        // on.
        if (!replay::ReplayFile::Save(saved.replay, recorder->replay(), saved.error)) {
            saved.replay.clear();
        }
    }
    saved.folder = folder;
    // Runs once the new files exist, so that they are counted too.
    Prune(folder);
    return saved;
}

void DesyncDump::Prune(const std::filesystem::path& folder) {
    // A dump and its replay share a name that begins with the time: the oldest go first.
    std::vector<std::filesystem::path> dumps;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") dumps.push_back(entry.path());
    std::sort(dumps.begin(), dumps.end());
    // Adding to i avoids size() - keptDumps, which would wrap round with fewer than ten dumps.
    // With 12 dumps, 0 and 1 go; with 10, none.
    for (std::size_t i = 0; i + keptDumps < dumps.size(); ++i) {
        std::filesystem::path replay = dumps[i];
        replay.replace_extension(ReplayLibrary::extension);
        std::filesystem::remove(dumps[i], ec);
        // Given an error code, remove does not throw when a dump has no replay.
        std::filesystem::remove(replay, ec);
    }
}
