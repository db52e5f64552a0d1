/*
 * Pins down the byte format that NetWriter produces and NetReader accepts, along with message ids
 * and headers. Most tests write values, read them back from the same bytes and check that nothing
 * is left over; others feed hand-made bytes that the reader must refuse. A reader moves forward
 * through its input, so fields have to be read in the order they were written. After the first
 * failure it stays failed, which lets a decoder check once at the end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

namespace netlayer {
namespace {

// Takes ints so that cases can list plain literals and sums such as kLastMessageKind + 1 without
// narrowing errors; the cast keeps the low eight bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// A byte carries seven bits of the value, lowest group first, and its top bit says that another
// follows. So 127 fits in one byte, while 128 becomes 0x80, 0x01. The cases sit on both sides of
// each step: 2^7, 2^14, 2^21 and 2^28.
TEST(NetEncoding, PackedIntegersRoundTripAtEveryLengthBoundary) {
    struct Case {
        std::uint32_t value;
        std::size_t bytes;
    };
    const Case cases[] = {{0, 1},         {1, 1},         {127, 1},        {128, 2},
                          {16383, 2},     {16384, 3},     {2097151, 3},    {2097152, 4},
                          {268435455, 4}, {268435456, 5}, {0xFFFFFFFFu, 5}};
    for (const Case& c : cases) {
        NetWriter w;
        w.WritePackedUInt32(c.value);
        EXPECT_EQ(w.size(), c.bytes) << c.value;
        NetReader r(w.bytes());
        // Starts at 1 so that the case of value 0 passes only if the reader really stores its
        // result.
        std::uint32_t back = 1;
        EXPECT_TRUE(r.ReadPackedUInt32(back));
        EXPECT_EQ(back, c.value);
        EXPECT_TRUE(r.AtEndWithoutFailure());
    }
}

// No special coding for the sign: -1 goes out as 0xFFFFFFFF. Small negative numbers therefore take
// five bytes, the same as the largest unsigned ones.
TEST(NetEncoding, SignedValuesTravelAsTheirUnsignedPattern) {
    for (std::int32_t value : {0, -1, 5, -2047, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()}) {
        NetWriter w;
        w.WriteInt32(value);
        NetReader r(w.bytes());
        std::uint32_t pattern = 0;
        ASSERT_TRUE(r.ReadPackedUInt32(pattern));
        EXPECT_EQ(pattern, static_cast<std::uint32_t>(value));
        NetReader again(w.bytes());
        std::int32_t back = 0;
        ASSERT_TRUE(again.ReadInt32(back));
        EXPECT_EQ(back, value);
    }
    NetWriter minusOne;
    minusOne.WriteInt32(-1);
    EXPECT_EQ(minusOne.size(), 5u);
}

TEST(NetEncoding, MixedFieldsRoundTripInOrder) {
    NetWriter w;
    w.WriteString("Pixel 7");
    w.WriteBool(true);
    w.WritePackedUInt32(2);
    w.WriteString("");
    w.WriteString("繁體中文");
    w.WriteBool(false);
    NetReader r(w.bytes());
    std::string a, b, c;
    // Each flag starts as the opposite of what was written, so a read that stores nothing is
    // noticed.
    bool t = false, f = true;
    std::uint32_t n = 0;
    // && evaluates from left to right and stops at the first failure, which keeps the reads in the
    // order of the writes.
    EXPECT_TRUE(r.ReadString(a) && r.ReadBool(t) && r.ReadPackedUInt32(n) && r.ReadString(b) &&
                r.ReadString(c) && r.ReadBool(f));
    EXPECT_EQ(a, "Pixel 7");
    EXPECT_TRUE(t);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(b, "");
    EXPECT_EQ(c, "繁體中文");
    EXPECT_FALSE(f);
    EXPECT_TRUE(r.AtEndWithoutFailure());
}

TEST(NetEncoding, WriterKeepsStringsReadableWhenTooLongOrBroken) {
    // 1023 ASCII bytes and a 3-byte character: the character does not fit the 1024-byte bound.
    std::string text(kMaxStringBytes - 1, 'a');
    text += "中";
    NetWriter w;
    // 1023 + 3 = 1026 bytes. A cut at exactly 1024 would leave one byte of the character, which
    // the reader refuses as broken UTF-8, so the writer drops the whole character and sends 1023.
    w.WriteString(text);
    // The literal is split because c is a hex digit and would otherwise become part of the escape.
    // The stray 0xFF is replaced by one question mark.
    w.WriteString(
        std::string("ab\xFF"
                    "c",
                    4));
    NetReader r(w.bytes());
    std::string cut, fixed;
    ASSERT_TRUE(r.ReadString(cut));
    ASSERT_TRUE(r.ReadString(fixed));
    EXPECT_EQ(cut, std::string(kMaxStringBytes - 1, 'a'));
    EXPECT_EQ(fixed, "ab?c");
}

TEST(NetEncoding, MalformedInputFailsWithoutReadingPastTheEnd) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int field;  // 0 packed int, 1 string, 2 boolean
    };
    // Some worked values: a fifth packed byte may hold only bits 28 to 31, and 0x10 would set bit
    // 32. The length 0x81, 0x08 is 1 + 8 * 128 = 1025, one over the bound. 0xC3 opens a two-byte
    // character that 0x28 cannot continue.
    const std::vector<Case> cases = {
        {"empty packed int", {}, 0},
        {"truncated packed int", Bytes({0x80}), 0},
        {"truncated 4-byte packed int", Bytes({0xFF, 0xFF, 0xFF}), 0},
        {"packed int over 32 bits", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), 0},
        {"packed int of six bytes", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), 0},
        // One value, one encoding: a needless zero byte at the end would be a second one.
        {"packed 0 in two bytes", Bytes({0x80, 0x00}), 0},
        {"packed 6 in two bytes", Bytes({0x86, 0x00}), 0},
        {"packed 127 in five bytes", Bytes({0xFF, 0x80, 0x80, 0x80, 0x00}), 0},
        {"string length in two bytes", Bytes({0x81, 0x00, 'a'}), 1},
        {"string length over the bound", Bytes({0x81, 0x08}), 1},  // 1025
        {"string length of 4 GiB", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 1},
        {"string shorter than its length", Bytes({0x05, 'a', 'b'}), 1},
        {"string with truncated length", Bytes({0x80}), 1},
        {"string not UTF-8", Bytes({0x02, 0xC3, 0x28}), 1},
        {"string with an overlong form", Bytes({0x02, 0xC0, 0xAF}), 1},
        {"string with a surrogate", Bytes({0x03, 0xED, 0xA0, 0x80}), 1},
        {"boolean byte 2", Bytes({0x02}), 2},
        {"boolean byte 255", Bytes({0xFF}), 2},
        {"boolean missing", {}, 2},
    };
    for (const Case& c : cases) {
        NetReader r(c.bytes);
        bool ok = true;
        if (c.field == 0) {
            std::uint32_t v = 0;
            ok = r.ReadPackedUInt32(v);
        } else if (c.field == 1) {
            // A failed read must leave the caller's string as it was.
            std::string s = "unchanged";
            ok = r.ReadString(s);
            EXPECT_EQ(s, "unchanged") << c.what;
        } else {
            bool b = false;
            ok = r.ReadBool(b);
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(r.failed()) << c.what;
        // A failed reader reports nothing left, even where bytes remain, so a loop that runs on
        // remaining() ends.
        EXPECT_EQ(r.remaining(), 0u) << c.what;
    }
}

TEST(NetEncoding, FailureIsStickySoADecoderChecksOnce) {
    auto bytes = Bytes({0x02, 0x05});  // a bad boolean, then a valid packed int
    NetReader r(bytes);
    bool b = false;
    std::uint32_t n = 0;
    EXPECT_FALSE(r.ReadBool(b));
    // 0x05 is a valid number by itself and is refused because the read before it failed.
    EXPECT_FALSE(r.ReadPackedUInt32(n));
    EXPECT_FALSE(r.AtEndWithoutFailure());
}

TEST(NetEncoding, ReaderHonoursASmallerStringBound) {
    NetWriter w;
    w.WriteString("twelve bytes");
    NetReader r(w.bytes());
    std::string s;
    // The text has 12 bytes, which the writer allows; this reader's own bound of 11 does not.
    EXPECT_FALSE(r.ReadString(s, 11));
}

TEST(NetEncoding, MessageIdsAreTheFnv1aHashOfTheName) {
    // FNV-1a starts from 2166136261 and, for each byte, applies xor and then a multiplication
    // modulo 2^32, so the empty name gives the start value itself. static_assert also shows that
    // ids can be computed at compile time.
    static_assert(MessageIdOf("") == 2166136261u);
    static_assert(MessageIdOf("a") == 0xE40C292Cu);
    static_assert(MessageIdOf("foobar") == 0xBF9CF968u);
    EXPECT_NE(MessageIdOf("CmdMoveLeft"), MessageIdOf("RpcMoveLeft"));
}

TEST(NetEncoding, HeaderRoundTripsAndRefusesUnknownKinds) {
    NetWriter w;
    // 300 does not fit in one byte, so a netId cut to eight bits would come back as 44.
    MessageHeader{MessageKind::RemoteCall, MessageIdOf("RpcMoveLeft"), 300}.Write(w);
    NetReader r(w.bytes());
    MessageHeader h;
    ASSERT_TRUE(MessageHeader::Read(r, h));
    EXPECT_EQ(h.kind, MessageKind::RemoteCall);
    EXPECT_EQ(h.messageId, MessageIdOf("RpcMoveLeft"));
    EXPECT_EQ(h.netId, 300u);

    // Kind 0 and the one past the last are refused although the rest is complete; the other two
    // inputs break off in the middle of the header.
    for (auto bad : {Bytes({0x00, 0x01, 0x01}), Bytes({kLastMessageKind + 1, 0x01, 0x01}),
                     Bytes({0x01, 0x80}), Bytes({0x01})}) {
        NetReader br(bad);
        MessageHeader out;
        EXPECT_FALSE(MessageHeader::Read(br, out));
    }
}

}  // namespace
}  // namespace netlayer
