#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The replay file of one game: every board operation with the frame it was applied on, state
// checks along the way and the final state, after a small header that says what game it was.
//
//   "TSRP", format version (16 bits, little endian), header length (varint), header (JSON),
//   records, each a tag byte and the frame as a step from the record before (varint):
//     1 operation: board, kind, argument (zigzag varint), phase, order (varint)
//     2 check: board count, then per board three 32-bit hashes (little endian)
//     3 end: board count and the final hashes as a check, then CRC-32 of every byte before it
//
// Reading checks every length, count and range and the CRC, so a damaged, truncated or foreign
// file is refused with a message, never half read.
namespace replay {

inline constexpr std::array<char, 4> magic{'T', 'S', 'R', 'P'};
inline constexpr std::uint16_t formatVersion = 1;
// Bumped whenever a change of the game's rules, timing or random draws would make a replay of an
// earlier game play out differently: such a replay is refused, never played as something else.
inline constexpr int rulesVersion = 1;
inline constexpr std::size_t maxHeaderBytes = 64 * 1024;
inline constexpr std::size_t maxBoards = 2;
inline constexpr std::uint8_t maxKind = 31;
inline constexpr std::size_t maxRecords = 20'000'000;

// Where in its frame an operation was applied: playback applies it at the same point between
// the board's own timed steps.
// The values are the engine's step phases (engine/StepOrder.h); Other: between two frames.
enum class Phase : std::uint8_t {
    Update = 0,
    Routines = 1,
    EndOfFrame = 2,
    Start = 3,
    Other = 4,
    Network = 5
};

struct Operation {
    std::int64_t frame = 0;
    std::uint8_t board = 0;  // 0: the player's board, 1: the other one
    std::uint8_t kind = 0;
    std::int32_t argument = 0;
    Phase phase = Phase::Update;
    std::uint32_t order = 0;  // the board's own steps of that phase before it, in that frame

    bool operator==(const Operation&) const = default;
};

// A board's state in three sections: the settled rows; the falling block, the next blocks and
// the hold slots; the counters, the level and the garbage rows still to come.
struct BoardHashes {
    std::uint32_t rows = 0;
    std::uint32_t blocks = 0;
    std::uint32_t counters = 0;

    bool operator==(const BoardHashes&) const = default;
};

struct Check {
    std::int64_t frame = 0;
    std::vector<BoardHashes> boards;

    bool operator==(const Check&) const = default;
};

// The header's fields as the game reads them, each of its own kind (a file of another build, or a
// crafted one, may hold anything there): a field that is missing takes the default here, and one
// of another kind refuses the header with its name.
struct HeaderFields {
    std::string gameVersion = "?";
    int rulesVersion = 0;
    std::string mode;
    std::string date;
    nlohmann::json random;  // as written; the player checks its state
    nlohmann::json options = nlohmann::json::object();
    nlohmann::json boards = nlohmann::json::array();
    nlohmann::json players = nlohmann::json::array();
    nlohmann::json lists = nlohmann::json::array();

    static std::optional<HeaderFields> Read(const nlohmann::json& header, std::string& error);
};

struct Replay {
    nlohmann::json header = nlohmann::json::object();
    std::vector<Operation> operations;  // by frame
    std::vector<Check> checks;          // by frame
    Check end;                          // the frame the game ended on and its final state

    bool operator==(const Replay&) const = default;
};

class ReplayFile final {
public:
    static std::vector<std::uint8_t> Write(const Replay& replay);
    // Nothing when the bytes are not a whole, undamaged replay of a format this game reads;
    // `error` then says why.
    static std::optional<Replay> Read(std::span<const std::uint8_t> bytes, std::string& error);

    // Writes through a temporary file and a rename, so a reader never sees half a file.
    static bool Save(const std::filesystem::path& file, const Replay& replay, std::string& error);
    // Saves as Save does, under the first of `name(1)`, `name(2)`, ... that no file has, taken
    // at the moment it is written (a link that never replaces), so that two programs saving at
    // once never overwrite each other. The name taken; nothing (and `error` why) when it failed.
    static std::optional<std::filesystem::path> SaveAsNew(
        const std::function<std::filesystem::path(int n)>& name, const Replay& replay,
        std::string& error);
    static std::optional<Replay> Load(const std::filesystem::path& file, std::string& error);

    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes);
};

}  // namespace replay
