/*
 * Turns a replay into bytes and back, and moves those bytes to and from disk. The layout is the
 * magic, a two-byte format version, the JSON header with its length, tagged records whose frames
 * are steps from the record before, an end record, and a CRC-32 of all that precedes it. Write and
 * Read must change together, since the records carry neither field names nor sizes. Saving goes
 * through a part file beside the target, so the final name appears only once the contents are
 * complete. Loading judges the file's type and size, then its first bytes, and then hands
 * everything to Read. HeaderFields::Read is a separate, later step that checks the kinds of the
 * header's known fields.
 */
#include "replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace replay {

namespace {

// The tags are stored in files, so changing a number would make existing replays read wrongly.
constexpr std::uint8_t kOperationTag = 1;
constexpr std::uint8_t kCheckTag = 2;
constexpr std::uint8_t kEndTag = 3;
// Read refuses a phase above this one, so a phase added after Network is refused until this
// constant moves with it.
constexpr std::uint8_t kLastPhase = std::uint8_t(Phase::Network);

// Appends to `bytes`; each method has a counterpart in Reader that must take the same bytes in the
// same order.
class Writer {
public:
    void Byte(std::uint8_t b) { bytes.push_back(b); }
    // Seven bits a byte, the lowest first, with the top bit set while more follow: 300 becomes AC
    // 02. Small numbers, such as most steps between frames, stay at one byte, and 0 still takes
    // one.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(std::uint8_t(v | 0x80));
            v >>= 7;
        }
        Byte(std::uint8_t(v));
    }
    // Puts the sign in the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
    // become 0, 1, 2, 3. `v >> 63` is all ones for a negative number and flips the shifted bits.
    void Zigzag(std::int64_t v) { Varint((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    // Lowest byte first, whatever the machine's own order.
    void U32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            Byte(std::uint8_t(v >> shift));
    }
    void Hashes(const std::vector<BoardHashes>& boards) {
        // The count takes one byte, and Reader accepts no more than maxBoards.
        Byte(std::uint8_t(boards.size()));
        for (const BoardHashes& h : boards) {
            U32(h.rows);
            U32(h.blocks);
            U32(h.counters);
        }
    }

    std::vector<std::uint8_t> bytes;
};

// Reads within its span: a method returns false where the bytes run out. After a false the
// position may have moved and the value may be half filled, so the caller has to stop there. `at_`
// never passes the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Byte(std::uint8_t& b) {
        if (at_ >= bytes_.size()) return false;
        b = bytes_[at_++];
        return true;
    }
    bool Varint(std::uint64_t& v) {
        v = 0;
        // At most ten bytes, with shifts from 0 to 63; a tenth that still announces another ends
        // in the false below.
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= std::uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;  // longer than any 64-bit number
    }
    bool Zigzag(std::int64_t& v) {
        std::uint64_t raw = 0;
        if (!Varint(raw)) return false;
        // Undoes Writer's Zigzag: raw 3 gives 1 ^ -1, which is -2, and raw 4 gives 2 ^ 0, which is
        // 2.
        v = std::int64_t(raw >> 1) ^ -std::int64_t(raw & 1);
        return true;
    }
    bool U32(std::uint32_t& v) {
        v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= std::uint32_t(b) << shift;
        }
        return true;
    }
    bool Hashes(std::vector<BoardHashes>& boards) {
        std::uint8_t count = 0;
        // The count is checked before the list is sized by it.
        if (!Byte(count) || count > maxBoards) return false;
        boards.resize(count);
        for (BoardHashes& h : boards) {
            if (!U32(h.rows) || !U32(h.blocks) || !U32(h.counters)) return false;
        }
        return true;
    }
    bool Take(std::size_t n, std::span<const std::uint8_t>& out) {
        // Compared with what is left, because `at_ + n` could wrap round for a very large n.
        if (n > bytes_.size() - at_) return false;
        out = bytes_.subspan(at_, n);
        at_ += n;
        return true;
    }
    std::size_t at() const { return at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The frame of the next record: a step forward from the one before, within the bounds a game can
// reach (a day of frames is far beyond any game).
bool NextFrame(Reader& in, std::int64_t& frame) {
    // 2,592,000 frames, which is a day at 30 a second. It bounds a single step, not the sum; as
    // the step is unsigned, frames can stand still but never run backwards.
    constexpr std::uint64_t maxStep = 30ull * 86400;
    std::uint64_t step = 0;
    if (!in.Varint(step) || step > maxStep) return false;
    frame += std::int64_t(step);
    return true;
}

}  // namespace

// The common reflected CRC-32, one bit at a time without a table. `0u - (crc & 1u)` is all ones
// when the lowest bit is set and zero otherwise, so the polynomial is applied without a branch.
// The text "123456789" gives CBF43926.
std::uint32_t ReplayFile::Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<std::uint8_t> ReplayFile::Write(const Replay& replay) {
    Writer out;
    for (char c : magic)
        out.Byte(std::uint8_t(c));
    // Lowest byte first, as StartIsOurs puts the version together again.
    out.Byte(std::uint8_t(formatVersion));
    out.Byte(std::uint8_t(formatVersion >> 8));
    const std::string header = replay.header.dump();
    out.Varint(header.size());
    out.bytes.insert(out.bytes.end(), header.begin(), header.end());

    // Operations and checks in frame order; a frame's check comes after its operations.
    std::int64_t frame = 0;
    // Merges the two lists, each expected in frame order already.
    auto op = replay.operations.begin();
    auto check = replay.checks.begin();
    while (op != replay.operations.end() || check != replay.checks.end()) {
        // On equal frames the operation goes first: operations at 10 and 30 with a check at 30 are
        // written as operation, operation, check. A check describes the boards after its frame's
        // operations, so the order carries meaning.
        const bool takeOperation = op != replay.operations.end() &&
                                   (check == replay.checks.end() || op->frame <= check->frame);
        if (takeOperation) {
            out.Byte(kOperationTag);
            // Only the step is stored: after frame 100, frame 130 is written as 30. A frame
            // earlier than the one before becomes a step of 0, since a negative step turned
            // unsigned would be enormous and NextFrame would refuse it.
            out.Varint(std::uint64_t(std::max<std::int64_t>(0, op->frame - frame)));
            frame = std::max(frame, op->frame);
            out.Byte(op->board);
            out.Byte(op->kind);
            out.Zigzag(op->argument);
            out.Byte(std::uint8_t(op->phase));
            out.Varint(op->order);
            ++op;
        } else {
            out.Byte(kCheckTag);
            out.Varint(std::uint64_t(std::max<std::int64_t>(0, check->frame - frame)));
            frame = std::max(frame, check->frame);
            out.Hashes(check->boards);
            ++check;
        }
    }
    // Written even when there are no other records; Read accepts a replay only if it reaches this
    // one.
    out.Byte(kEndTag);
    out.Varint(std::uint64_t(std::max<std::int64_t>(0, replay.end.frame - frame)));
    out.Hashes(replay.end.boards);
    // The sum is computed before its own four bytes are appended, so it covers everything from the
    // magic to the end record.
    out.U32(Crc32(out.bytes));
    return out.bytes;
}

namespace {

// The magic and the two bytes of the version.
constexpr std::size_t kStartBytes = magic.size() + 2;

// The file's first bytes: ours, and of a format this version reads.
bool StartIsOurs(std::span<const std::uint8_t> bytes, std::string& error) {
    // The size is tested first, because the comparison and the version bytes below are read
    // without a check of their own.
    if (bytes.size() < kStartBytes ||
        !std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return std::uint8_t(c) == b; })) {
        error = "this is not a Tessilo replay";
        return false;
    }
    const std::uint16_t version = std::uint16_t(bytes[4] | (bytes[5] << 8));
    // A newer format is told apart from damage, so that the player learns the file is good but the
    // program too old.
    if (version > formatVersion) {
        error = "this replay is of format " + std::to_string(version) +
                ", newer than this version of Tessilo reads (" + std::to_string(formatVersion) +
                ")";
        return false;
    }
    if (version == 0) {
        error = "this replay is damaged (format 0)";
        return false;
    }
    return true;
}

}  // namespace

std::optional<Replay> ReplayFile::Read(std::span<const std::uint8_t> bytes, std::string& error) {
    auto fail = [&error](std::string why) -> std::optional<Replay> {
        error = std::move(why);
        return std::nullopt;
    };
    if (!StartIsOurs(bytes, error)) return std::nullopt;
    // The CRC first: a damaged file is refused before anything of it is believed.
    if (bytes.size() < 4 + 6) return fail("this replay is cut short");
    {
        Reader crc(bytes.subspan(bytes.size() - 4));
        std::uint32_t stored = 0;
        crc.U32(stored);
        if (stored != Crc32(bytes.first(bytes.size() - 4))) {
            return fail("this replay is damaged or cut short (its check sum does not match)");
        }
    }

    // Without the check sum, so that atEnd means exactly the end of the records.
    Reader in(bytes.first(bytes.size() - 4));
    std::span<const std::uint8_t> skip;
    in.Take(6, skip);
    Replay replay;
    std::uint64_t headerBytes = 0;
    std::span<const std::uint8_t> header;
    // The length is bounded before it is narrowed to size_t and used.
    if (!in.Varint(headerBytes) || headerBytes > maxHeaderBytes ||
        !in.Take(std::size_t(headerBytes), header)) {
        return fail("this replay's header is damaged");
    }
    // The last argument turns exceptions off: a text that is not JSON comes back as a discarded
    // value, tested next.
    replay.header = nlohmann::json::parse(header.begin(), header.end(), nullptr, false);
    if (replay.header.is_discarded() || !replay.header.is_object()) {
        return fail("this replay's header is damaged");
    }

    std::int64_t frame = 0;
    std::size_t records = 0;
    while (true) {
        std::uint8_t tag = 0;
        if (!in.Byte(tag)) return fail("this replay is cut short (no end record)");
        // Operations, checks and the end all count. A matching CRC shows only that the bytes are
        // as they were written, so the amounts and ranges are still checked.
        if (++records > maxRecords) return fail("this replay has more records than a game makes");
        if (!NextFrame(in, frame)) return fail("this replay is damaged (a frame out of range)");
        if (tag == kOperationTag) {
            Operation op;
            op.frame = frame;
            std::int64_t argument = 0;
            std::uint8_t phase = 0;
            std::uint64_t order = 0;
            // The conditions run from left to right and so read the fields in the order Write puts
            // them: board, kind, argument, phase, order. Argument, phase and order are read into
            // plain wider or raw types and converted only after their ranges are known to fit.
            if (!in.Byte(op.board) || op.board >= maxBoards || !in.Byte(op.kind) ||
                op.kind > maxKind || !in.Zigzag(argument) ||
                argument < std::numeric_limits<std::int32_t>::min() ||
                argument > std::numeric_limits<std::int32_t>::max() || !in.Byte(phase) ||
                phase > kLastPhase || !in.Varint(order) ||
                order > std::numeric_limits<std::uint32_t>::max()) {
                return fail("this replay is damaged (an operation out of range)");
            }
            op.argument = std::int32_t(argument);
            op.phase = Phase(phase);
            op.order = std::uint32_t(order);
            replay.operations.push_back(op);
        } else if (tag == kCheckTag) {
            Check check;
            check.frame = frame;
            if (!in.Hashes(check.boards)) return fail("this replay is damaged (a state check)");
            replay.checks.push_back(std::move(check));
        } else if (tag == kEndTag) {
            replay.end.frame = frame;
            if (!in.Hashes(replay.end.boards)) return fail("this replay is damaged (its end)");
            // The end record must be the last; anything between it and the check sum means the
            // records were not read as they were written.
            if (!in.atEnd()) return fail("this replay is damaged (bytes after its end)");
            return replay;
        } else {
            return fail("this replay is damaged (an unknown record)");
        }
    }
}

namespace {

// The replay's bytes in a file of this program's own beside `file` (the process in its name, so
// that two programs saving one name never share it); false, with the reason, when it could not
// be written whole, and then nothing is left of it.
bool WritePart(const std::filesystem::path& file, const Replay& replay, std::filesystem::path& part,
               std::string& error) {
    const std::vector<std::uint8_t> bytes = ReplayFile::Write(replay);
    std::error_code ec;
    // The error is not looked at here: if the folder could not be made, the open below fails and
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    part = file;
    part += "." + std::to_string(::getpid()) + ".part";
    // O_TRUNC clears a part file left behind by an earlier process that had the same number.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    int failed = 0;
    while (done < bytes.size() && !failed) {
        // A write may take fewer bytes than asked, so the loop goes on from `done`. One
        // interrupted by a signal is repeated, and one that takes nothing is reported as a full
        // disk instead of looping forever.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            failed = n < 0 ? errno : ENOSPC;
        else
            done += std::size_t(n);
    }
    // Some file systems report a failed write only on closing. The file is closed after a failure
    // as well, and the first error is the one kept.
    if (::close(fd) != 0 && !failed) failed = errno;
    if (failed) {
        error = "cannot write " + file.string() + ": " + std::strerror(failed);
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

// Writes the bytes once, then gives them the first free name from name(1) to name(1000) without
// replacing an existing file. The part file lies beside name(1), so the names should share its
// file system: neither a link nor a rename crosses to another.
std::optional<std::filesystem::path> ReplayFile::SaveAsNew(
    const std::function<std::filesystem::path(int n)>& name, const Replay& replay,
    std::string& error) {
    std::filesystem::path part;
    if (!WritePart(name(1), replay, part, error)) return std::nullopt;
    std::error_code ec;
    std::string why = "cannot write " + name(1).string() + ": every name is taken";
    for (int n = 1; n <= 1000; ++n) {
        const std::filesystem::path file = name(n);
        // link fails if the name exists and otherwise makes it in one step, so two programs cannot
        // both get it. The file then has two names, and removing the part leaves the final one.
        if (::link(part.c_str(), file.c_str()) == 0) {
            std::filesystem::remove(part, ec);
            return file;
        }
        if (errno == EEXIST) continue;
            // A file system without hard links (the browser's among them): a rename that never
            // replaces where there is one, else one that looks first.
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0)
            return file;
        // Taken: on to the next number. Any other failure, such as a file system that does not
        // know the flag, falls through to the plain rename.
        if (errno == EEXIST) continue;
#endif
        if (std::filesystem::exists(file, ec)) continue;
        std::filesystem::rename(part, file, ec);
        if (!ec) return file;
        // A failure that is not about a taken name would likely meet the next number too, so the
        // loop ends and this reason replaces the one about names.
        why = "cannot write " + file.string() + ": " + ec.message();
        break;
    }
    error = why;
    std::filesystem::remove(part, ec);
    return std::nullopt;
}

// Unlike SaveAsNew, this replaces a file already there. The rename swaps it in one step, so a
// reader finds the old replay or the new one, never half of either.
bool ReplayFile::Save(const std::filesystem::path& file, const Replay& replay, std::string& error) {
    std::filesystem::path part;
    if (!WritePart(file, replay, part, error)) return false;
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

std::optional<Replay> ReplayFile::Load(const std::filesystem::path& file, std::string& error) {
    // Opened without waiting and judged by what was opened: a pipe would block the open or the
    // read, a device never ends, and a folder is no file at all.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        const char* what = S_ISDIR(info.st_mode)                            ? "a folder"
                           : S_ISFIFO(info.st_mode)                         ? "a pipe"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                            : "not a file";
        error = file.string() + " is " + what + ", not a replay file";
        return std::nullopt;
    }
    // A replay is a few kilobytes a game; a file far larger is not one of ours.
    constexpr std::uintmax_t maxFileBytes = 256u << 20;
    // Checked before a buffer of that size is allocated.
    if (std::uintmax_t(info.st_size) > maxFileBytes) {
        error = file.string() + " is too large to be a replay";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        // The first bytes alone first: they say whether it is a replay at all.
        const std::size_t want = got < kStartBytes ? std::min(kStartBytes - got, bytes.size() - got)
                                                   : bytes.size() - got;
        const ssize_t n = ::read(fd, bytes.data() + got, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + file.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // it shrank meanwhile: what is there is read, and judged
        got += std::size_t(n);
        // True only for the read that crosses kStartBytes, so the start is judged once, before the
        // rest is read. A file shorter than that never gets here and is refused by Read, which
        // judges the start again.
        if (got >= kStartBytes && got - std::size_t(n) < kStartBytes &&
            !StartIsOurs(std::span<const std::uint8_t>(bytes.data(), got), error)) {
            error = file.string() + ": " + error;
            return std::nullopt;
        }
    }
    bytes.resize(got);
    std::optional<Replay> replay = Read(bytes, error);
    if (!replay) error = file.string() + ": " + error;
    return replay;
}

// A field that is absent keeps its default, while one that is present with the wrong kind refuses
// the whole header, with a message naming the field and both kinds.
std::optional<HeaderFields> HeaderFields::Read(const nlohmann::json& header, std::string& error) {
    if (!header.is_object()) {
        error = "the replay's header is not a set of fields";
        return std::nullopt;
    }
    HeaderFields fields;
    using Type = nlohmann::json::value_t;
    struct Field {
        const char* key;
        const char* kind;  // as the message says it
        bool (*fits)(const nlohmann::json&);
    };
    const auto text = [](const nlohmann::json& j) { return j.is_string(); };
    const auto whole = [](const nlohmann::json& j) {
        return j.is_number_integer() && j.get<long long>() >= INT32_MIN &&
               j.get<long long>() <= INT32_MAX;
    };
    const auto object = [](const nlohmann::json& j) { return j.type() == Type::object; };
    const auto list = [](const nlohmann::json& j) { return j.type() == Type::array; };
    // "random" is not in this table: it is taken below as it stands, whatever its kind.
    const Field checked[] = {{"gameVersion", "a text", text},
                             {"rulesVersion", "a whole number", whole},
                             {"mode", "a text", text},
                             {"date", "a text", text},
                             {"options", "a set of fields", object},
                             {"boards", "a list", list},
                             {"players", "a list", list},
                             {"lists", "a list", list}};
    // All kinds are checked before anything is copied, because the conversions below throw on a
    // value of the wrong kind, and the caller expects an error text instead.
    for (const Field& field : checked) {
        const auto found = header.find(field.key);
        if (found == header.end()) continue;
        if (!field.fits(*found)) {
            error = std::string("the replay's header has \"") + field.key +
                    "\" of the wrong kind (" + found->type_name() + " where " + field.kind +
                    " belongs)";
            return std::nullopt;
        }
    }
    if (auto f = header.find("gameVersion"); f != header.end()) fields.gameVersion = *f;
    if (auto f = header.find("rulesVersion"); f != header.end()) fields.rulesVersion = *f;
    if (auto f = header.find("mode"); f != header.end()) fields.mode = *f;
    if (auto f = header.find("date"); f != header.end()) fields.date = *f;
    if (auto f = header.find("random"); f != header.end()) fields.random = *f;
    if (auto f = header.find("options"); f != header.end()) fields.options = *f;
    if (auto f = header.find("boards"); f != header.end()) fields.boards = *f;
    if (auto f = header.find("players"); f != header.end()) fields.players = *f;
    if (auto f = header.find("lists"); f != header.end()) fields.lists = *f;
    return fields;
}

}  // namespace replay
