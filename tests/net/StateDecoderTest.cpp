// The synchronised states of the game's networked objects, written and read back, and read from
// bytes no game wrote.

#include <gtest/gtest.h>

#include <random>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/GameRoomData.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"

namespace net_test {
namespace {

std::vector<std::uint8_t> Bytes(const netlayer::NetWriter& w) {
    return {w.bytes().begin(), w.bytes().end()};
}

TEST(PlayerState, FullStateAndUpdatesFollowTheLayout) {
    engine::Engine e;
    NetPlayerData& player = NetPlayerData::Create(e);
    player.SetPlayerIndex(1);
    player.SetPlayerName("Tab");
    player.SetNumberOfPlayer(2);
    netlayer::NetWriter full;
    ASSERT_TRUE(player.OnSerialize(full, true));
    // In order: player index 1, name length 3, the three letters, player count 2, and 0 for not
    // all clients ready.
    EXPECT_EQ(Bytes(full), (std::vector<std::uint8_t>{1, 3, 'T', 'a', 'b', 2, 0}));
    // Without this the next update would still carry the changes made before the full state was
    // written.
    player.ClearAllDirtyBits();
    netlayer::NetWriter none;
    EXPECT_FALSE(player.OnSerialize(none, false));
    // With nothing changed the call returns false, yet it still writes an empty mask byte.
    EXPECT_EQ(Bytes(none), (std::vector<std::uint8_t>{0}));
    player.SetAllClientReady(true);
    // The count is already 2, but setting it again still marks it as changed, so it appears in the
    // update. It is set after the ready flag and written before it, because 4 is the lower bit of
    // the mask 12.
    player.SetNumberOfPlayer(2);
    netlayer::NetWriter update;
    EXPECT_TRUE(player.OnSerialize(update, false));
    EXPECT_EQ(Bytes(update), (std::vector<std::uint8_t>{12, 2, 1})) << "mask 4|8, then bit order";

    NetPlayerData& copy = NetPlayerData::Create(e);
    const auto fullBytes = Bytes(full);
    netlayer::NetReader r1(fullBytes);
    copy.OnDeserialize(r1, true);
    EXPECT_TRUE(r1.AtEndWithoutFailure());
    const auto updateBytes = Bytes(update);
    netlayer::NetReader r2(updateBytes);
    // The update holds neither index nor name, so the checks below also show that the copy keeps
    // those from the full state.
    copy.OnDeserialize(r2, false);
    EXPECT_TRUE(r2.AtEndWithoutFailure());
    EXPECT_EQ(copy.playerIndex(), 1);
    EXPECT_EQ(copy.playerName(), "Tab");
    EXPECT_EQ(copy.numberOfPlayer(), 2);
    EXPECT_TRUE(copy.allClientReady());
}

TEST(MatchState, TheSequenceChoiceTravelsAsOneByteAndAMaskedUpdate) {
    engine::Engine e;
    NetPlayerManager& match = e.CreateNode("NetPlayerManager").AddComponent<NetPlayerManager>();
    netlayer::NetWriter full;
    ASSERT_TRUE(match.OnSerialize(full, true));
    EXPECT_EQ(Bytes(full), (std::vector<std::uint8_t>{0}));
    netlayer::NetWriter none;
    EXPECT_FALSE(match.OnSerialize(none, false));
    EXPECT_EQ(Bytes(none), (std::vector<std::uint8_t>{0}));
    // The first 1 is the mask, the second the new value of the choice.
    const std::vector<std::uint8_t> update{1, 1};
    netlayer::NetReader r(update);
    match.OnDeserialize(r, false);
    EXPECT_TRUE(r.AtEndWithoutFailure());
    EXPECT_TRUE(match.useDifferentBlockSequence());
}

// Whatever the bytes, a read stays in bounds and leaves only values a game can have.
TEST(StateDecoders, RandomBytesNeverLeaveImpossibleValues) {
    engine::Engine e;
    NetPlayerData& player = NetPlayerData::Create(e);
    GameRoomData& record = GameRoomData::Create(e);
    NetPlayerManager& match = e.CreateNode("NetPlayerManager").AddComponent<NetPlayerManager>();
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    for (int i = 0; i < 5000; ++i) {
        // Lengths run from 0 to 23, so empty and cut-off messages occur as well.
        std::vector<std::uint8_t> bytes(random() % 24);
        // About a quarter of the bytes have the top bit set, 128 to 255. The rest are 0 to 7,
        // small enough to pass as masks, counts and short lengths, so that many reads get beyond
        // the first field.
        for (auto& b : bytes)
            b = std::uint8_t(random() % 4 == 0 ? 0x80 | random() : random() % 8);
        const bool initial = random() % 2;
        // Each object needs its own reader over the same bytes, since reading moves a reader
        // forward.
        netlayer::NetReader a(bytes), b(bytes), c(bytes);
        // The objects live through all 5000 rounds, so values left by one message are the starting
        // state of the next and must stay in range even when a read fails halfway.
        player.OnDeserialize(a, initial);
        record.OnDeserialize(b, initial);
        match.OnDeserialize(c, initial);
        ASSERT_GE(player.playerIndex(), 0);
        ASSERT_LE(player.playerIndex(), 63);
        ASSERT_GE(player.numberOfPlayer(), 0);
        ASSERT_LE(player.numberOfPlayer(), 64);
        ASSERT_LE(player.playerName().size(), netlayer::kMaxStringBytes);
        ASSERT_GE(record.numberOfPlayer(), 0);
        ASSERT_LE(record.numberOfPlayer(), GameRoomData::maxNumberOfPlayer);
        ASSERT_LT(record.slot(), netlayer::LobbyPlayer::kMaxSlots);
    }
}

}  // namespace
}  // namespace net_test
