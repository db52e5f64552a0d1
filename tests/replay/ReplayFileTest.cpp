#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using replay::BoardHashes;
using replay::Phase;
using replay::Replay;
using replay::ReplayFile;

// The values reach the awkward parts of an encoding: two operations on one frame (a step of 0), a
// negative number, one beyond 16 bits (70000) and a hash with all 32 bits set. The refusal test
// relies on the check of frame 30 standing before the first operation, at frame 40.
Replay Sample() {
    Replay r;
    r.header = {{"gameVersion", "0.1.0"}, {"mode", "ClassicMode"}, {"seed", 3}};
    r.operations = {{40, 0, 0, 0, Phase::Update, 0},
                    {40, 0, 3, 0, Phase::Update, 0},
                    {75, 1, 7, -12345, Phase::Routines, 4},
                    {1000000, 1, 9, 2, Phase::EndOfFrame, 70000}};
    r.checks = {{30, {{1, 2, 3}, {4, 5, 6}}}, {40, {{7, 8, 9}, {10, 11, 0xFFFFFFFFu}}}};
    r.end = {1000001, {{12, 13, 14}, {15, 16, 17}}};
    return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay r = Sample();
    const std::vector<std::uint8_t> bytes = ReplayFile::Write(r);
    std::string error;
    const std::optional<Replay> back = ReplayFile::Read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, r);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TSRP");

    // An empty game too: no operation, no check.
    Replay empty;
    empty.end = {0, {}};
    const auto emptyBack = ReplayFile::Read(ReplayFile::Write(empty), error);
    ASSERT_TRUE(emptyBack) << error;
    EXPECT_EQ(*emptyBack, empty);
}

TEST(ReplayFile, AMinuteOfPlayTakesAFewKilobytes) {
    // Two boards, an operation every third of a second on each and a check every second.
    Replay r;
    // This adds 360 operations and the next loop 60 checks. The hashes of the checks alone take 60
    // * 2 * 12 = 1440 bytes, so the limit of 5000 leaves less than 10 bytes for an operation.
    for (int f = 0; f < 1800; f += 10) {
        r.operations.push_back({f, 0, 1, 0, Phase::Update, 0});
        r.operations.push_back({f, 1, 0, 0, Phase::Routines, 2});
    }
    for (int f = 30; f <= 1800; f += 30)
        r.checks.push_back({f, {{1, 2, 3}, {4, 5, 6}}});
    r.end = {1800, {{1, 2, 3}, {4, 5, 6}}};
    EXPECT_LT(ReplayFile::Write(r).size(), 5000u);
}

TEST(ReplayFile, WhatIsNotAWholeReplayOfOursIsRefusedWithAReason) {
    const std::vector<std::uint8_t> good = ReplayFile::Write(Sample());
    struct Case {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        const char* error;
    };
    // Leaves the old check sum in place. The case of the newer format still expects the version's
    // message, so the version has to be judged before the check sum.
    const auto changed = [&good](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Bytes rebuilt with a fresh check sum: damage that only the fields' own checks catch.
    const auto resealed = [](std::vector<std::uint8_t> b) {
        // Drops the old check sum, so the input needs at least four bytes; the new one covers what
        // remains, the magic included.
        b.resize(b.size() - 4);
        const std::uint32_t crc = ReplayFile::Crc32(b);
        // The check sum is stored with its lowest byte first.
        for (int shift = 0; shift < 32; shift += 8)
            b.push_back(std::uint8_t(crc >> shift));
        return b;
    };
    const std::size_t headerStart = 7;  // after magic, version and a one-byte header length
    const Case cases[] = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }, "not a Tessilo replay"},
        {"another file", [] { return std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0, 0, 0, 0}; },
         "not a Tessilo replay"},
        {"a newer format", [&] { return changed(4, 2); }, "newer than this version"},
        {"a changed byte", [&] { return changed(good.size() / 2, good[good.size() / 2] ^ 1); },
         "check sum"},
        {"cut short", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 9); },
         "check sum"},
        {"a header that is no JSON",
         [&] {
             std::vector<std::uint8_t> b = good;
             b[headerStart] = '[';
             return resealed(b);
         },
         "header is damaged"},
        {"an unknown record",
         [&] {
             std::vector<std::uint8_t> b = good;
             // Byte 6 holds the header's length, so this index is the first byte after the header:
             // the tag of the first record.
             b[headerStart + good[6]] = 9;
             return resealed(b);
         },
         "unknown record"},
        // The first record is the check of frame 30 (tag, frame step, board count, hashes),
        // the operation of frame 40 next (tag, frame step, board, ...).
        {"a check of three boards",
         [&] {
             std::vector<std::uint8_t> b = good;
             b[headerStart + good[6] + 2] = 3;
             return resealed(b);
         },
         "state check"},
        {"a board that does not exist",
         [&] {
             std::vector<std::uint8_t> b = good;
             // The check takes 3 + 2 * 12 = 27 bytes, so the operation's tag is at 27, its step at
             // 28 and its board at 29. The boards are 0 and 1, which makes 2 the first bad value.
             b[headerStart + good[6] + 3 + 2 * 12 + 2] = 2;
             return resealed(b);
         },
         "operation out of range"},
        {"bytes after the end",
         [&] {
             std::vector<std::uint8_t> b = good;
             // Goes in between the end record and the old check sum, which stays last and is what
             // `resealed` drops.
             b.insert(b.end() - 4, 0);
             return resealed(b);
         },
         "after its end"},
        {"no end record",
         [&] {
             Replay r = Sample();
             std::vector<std::uint8_t> b = ReplayFile::Write(r);
             // Cut just before the end record: tag, step, two boards of hashes, CRC.
             b.resize(b.size() - 4 - (2 + 1 + 2 * 12));
             // Four bytes for `resealed` to drop in place of a check sum; without them it would
             // cut into the last operation.
             b.insert(b.end(), {0, 0, 0, 0});
             return resealed(b);
         },
         "no end record"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayFile::Read(c.bytes(), error)) << c.name;
        // Looks for a part of the message, so its other words may change. `error` is new for each
        // case, and no earlier message can satisfy this.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ReplayFile, SavingGoesThroughATemporaryFileAndLoadingSaysWhichFile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessilo-replayfile-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "replays" / "a.tsreplay";
    std::string error;
    ASSERT_TRUE(ReplayFile::Save(file, Sample(), error)) << error;
    // Nothing but the replay is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    const auto back = ReplayFile::Load(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, Sample());
    EXPECT_FALSE(ReplayFile::Load(dir / "missing.tsreplay", error));
    EXPECT_NE(error.find("missing.tsreplay"), std::string::npos);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Two programs that save a game under one name at once both keep it: the name is taken as the
// file is written, and one that is taken is never replaced. A write that fails says why and
// leaves nothing behind.
TEST(ReplayFile, SavingAsNewTakesTheFirstFreeNameAndNeverReplacesOne) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tessilo-replaynames-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto name = [&](int n) {
        return dir /
               (n == 1 ? std::string("game.tsreplay") : "game-" + std::to_string(n) + ".tsreplay");
    };
    replay::Replay first = Sample(), second = Sample(), third = Sample();
    first.header["n"] = 1;
    second.header["n"] = 2;
    third.header["n"] = 3;
    std::string error;
    EXPECT_EQ(ReplayFile::SaveAsNew(name, first, error), name(1)) << error;
    EXPECT_EQ(ReplayFile::SaveAsNew(name, second, error), name(2)) << error;
    EXPECT_EQ(ReplayFile::SaveAsNew(name, third, error), name(3)) << error;
    for (int n = 1; n <= 3; ++n) {
        const auto back = ReplayFile::Load(name(n), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->header["n"], n);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              3);
    // Under a file where a folder should be: the reason, and no file left anywhere.
    std::ofstream(dir / "not-a-folder") << "x";
    const auto nowhere = [&](int) { return dir / "not-a-folder" / "game.tsreplay"; };
    EXPECT_FALSE(ReplayFile::SaveAsNew(nowhere, first, error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              4);
    std::filesystem::remove_all(dir);
}

// Only a regular file is read: a pipe, a device or a folder is refused by what it is, at once
// (a pipe with nobody writing would block an open or a read for ever).
TEST(ReplayFile, WhatIsNoRegularFileIsRefusedAtOnceByWhatItIs) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tessilo-replaykinds-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder.tsreplay");
    ASSERT_EQ(mkfifo((dir / "pipe.tsreplay").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "pipe.tsreplay", dir / "link-to-pipe.tsreplay");
    struct Case {
        std::filesystem::path file;
        std::string error;
    };
    const Case cases[] = {
        {dir / "folder.tsreplay", "is a folder, not a replay file"},
        {dir / "pipe.tsreplay", "is a pipe, not a replay file"},
        {dir / "link-to-pipe.tsreplay", "is a pipe, not a replay file"},
        {"/dev/zero", "is a device, not a replay file"},
        {"/dev/null", "is a device, not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        EXPECT_FALSE(ReplayFile::Load(c.file, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
