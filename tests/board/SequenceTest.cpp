/*
 * Checks how the next block is chosen: its type, whether it carries an item, and in which cell.
 * Some tests draw up to 100000 blocks and compare frequencies. Others run a second generator on
 * the same seed and predict the exact answer, which ties them to the order in which the draws are
 * made. They set the repeat memory and the item settings directly, since both shape the next draw.
 * The GetBlock tests cover the layer above, where a block is stored for both boards, drawn afresh
 * or taken from a network source.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "board/BlockSequence.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "rules/BlockShapes.h"
#include "settings/GameDetailConfig.h"

namespace {

// With a fixed seed the frequency checks see the same draws in every run, so they don't fail now
// and then by chance.
constexpr std::uint64_t kSeed = 20261222;
// At this count a rate of 0.15 has a standard deviation of about 0.0011, so a tolerance of 0.01 is
// wide for chance and still narrow enough to show a wrong rate.
constexpr int kDraws = 100000;

engine::Engine::Options Seeded(std::uint64_t seed) {
    engine::Engine::Options options;
    options.seed = seed;
    return options;
}

struct SequenceFixture : ::testing::Test {
    // Members are initialised in the order they are declared, so the engine has to stand before
    // the sequence that is created from it.
    engine::Engine engine{Seeded(kSeed)};
    BlockSequence& sequence = engine.CreateNode("Sequence").AddComponent<BlockSequence>();

    // Calls the generator itself and not GetBlock, so the choice between stored, separate and
    // network blocks plays no part. The repeat memory carries on from one call to the next.
    std::vector<BlockSequenceDetail> Draw(int count) {
        std::vector<BlockSequenceDetail> drawn;
        drawn.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            drawn.push_back(sequence.GenerateSequence());
        return drawn;
    }
};

int GroupOf(int type) {
    // Types 0 to 3, 4 to 10 and 11 to 16 form the groups, the same bounds as the half-open ranges
    // (0, 4), (4, 11) and (11, 17) used with the probe below.
    return type < 4 ? 0 : type < 11 ? 1 : 2;
}

TEST_F(SequenceFixture, ComplexSetDrawsItsThreeGroupsAtTheirRates) {
    sequence.useComplexBlockType = true;
    std::array<int, 3> groups{};
    std::array<int, 17> types{};
    for (const BlockSequenceDetail& d : Draw(kDraws)) {
        // This stops the test on a bad type, because the type is used as an array index right
        // after.
        ASSERT_TRUE(BlockShapes::ValidType(d.type)) << d.type;
        ++groups[static_cast<std::size_t>(GroupOf(d.type))];
        ++types[static_cast<std::size_t>(d.type)];
    }
    // A third repeat is rejected and its group drawn again, which shifts the rates slightly away
    // from 15, 75 and 10 percent. The tolerance has to cover that as well as chance.
    EXPECT_NEAR(groups[0] / double(kDraws), 0.15, 0.01);
    EXPECT_NEAR(groups[1] / double(kDraws), 0.75, 0.01);
    EXPECT_NEAR(groups[2] / double(kDraws), 0.10, 0.01);
    for (int type = 0; type < 17; ++type)
        EXPECT_GT(types[static_cast<std::size_t>(type)], 0) << type;
}

TEST_F(SequenceFixture, SimpleSetDrawsOnlyTypesOneToTenAtItsRates) {
    sequence.useComplexBlockType = false;
    int small = 0;
    std::array<int, 17> types{};
    for (const BlockSequenceDetail& d : Draw(kDraws)) {
        ASSERT_GE(d.type, 1);
        ASSERT_LE(d.type, 10);
        ++types[static_cast<std::size_t>(d.type)];
        // Type 0 isn't in the simple set, so its small group is types 1 to 3 and the other group
        // is 4 to 10.
        if (d.type < 4) ++small;
    }
    EXPECT_NEAR(small / double(kDraws), 0.20, 0.01);
    EXPECT_NEAR((kDraws - small) / double(kDraws), 0.80, 0.01);
    for (int type = 1; type <= 10; ++type)
        EXPECT_GT(types[static_cast<std::size_t>(type)], 0) << type;
}

TEST_F(SequenceFixture, NoTypeComesThreeTimesInARowButTwiceDoes) {
    for (bool complex : {true, false}) {
        sequence.useComplexBlockType = complex;
        const std::vector<BlockSequenceDetail> drawn = Draw(kDraws);
        int pairs = 0;
        for (std::size_t i = 2; i < drawn.size(); ++i) {
            // Compares with the two draws before, so the scan starts at index 2. A run of 7, 7, 7
            // stops the test, while 7, 7, 4 passes and counts as a pair.
            ASSERT_FALSE(drawn[i].type == drawn[i - 1].type && drawn[i].type == drawn[i - 2].type)
                << "at " << i << " complex " << complex;
            if (drawn[i].type == drawn[i - 1].type) ++pairs;
        }
        EXPECT_GT(pairs, 0);  // the rule forbids three, not two
    }
}

TEST_F(SequenceFixture, ATypeAlreadyDrawnTwiceIsRejectedAndTheGroupDrawnAgain) {
    // Find a seed whose first draw is type 5 from the four-cell group; with 5 already drawn
    // twice the generator must answer what the next group and type draws give.
    for (std::uint64_t seed = 1;; ++seed) {
        // The probe makes the generator's draws ahead of it on the same seed, so the expected type
        // is known before GenerateSequence is called.
        engine::Random probe(seed);
        const int a = probe.Range(0, 100);
        // Values 15 to 89 select the middle group. The type is drawn only if the group fits, which
        // does no harm, since a probe on an unsuitable seed is thrown away.
        if (a < 15 || a > 89 || probe.Range(4, 11) != 5) continue;
        const int a2 = probe.Range(0, 100);
        const int expected = a2 <= 14   ? probe.Range(0, 4)
                             : a2 <= 89 ? probe.Range(4, 11)
                                        : probe.Range(11, 17);
        // Another 5 would be rejected as well and lead to a third round that the probe doesn't
        // follow, so such seeds are passed over.
        if (expected == 5) continue;
        engine.random().Seed(seed);
        // With 5 in both slots the first draw has to be rejected. As loopindex is 1, the accepted
        // type goes into the second slot and the index wraps to 0.
        sequence.previousType = {5, 5};
        sequence.loopindex = 1;
        sequence.needSpecialItem = false;
        const BlockSequenceDetail d = sequence.GenerateSequence();
        EXPECT_EQ(d.type, expected);
        EXPECT_EQ(sequence.previousType, (std::array<int, 2>{5, expected}));
        EXPECT_EQ(sequence.loopindex, 0);
        // The search has no upper limit and ends at the first seed that fits, which is about one
        // in ten.
        break;
    }
}

TEST_F(SequenceFixture, RepeatMemoryIsWrittenInTurn) {
    // No block has type -1, so a fresh memory can't reject a draw, not even one of type 0.
    EXPECT_EQ(sequence.previousType, (std::array<int, 2>{-1, -1}));
    EXPECT_FALSE(sequence.CheckIsEqualPrevious(0));
    const BlockSequenceDetail first = sequence.GenerateSequence();
    EXPECT_EQ(sequence.previousType[0], first.type);
    EXPECT_EQ(sequence.loopindex, 1);
    const BlockSequenceDetail second = sequence.GenerateSequence();
    EXPECT_EQ(sequence.previousType, (std::array<int, 2>{first.type, second.type}));
    EXPECT_EQ(sequence.loopindex, 0);

    // A type is refused only when both slots hold it; one match, in either slot, still lets it
    // through.
    sequence.previousType = {3, 3};
    EXPECT_TRUE(sequence.CheckIsEqualPrevious(3));
    sequence.previousType = {3, 4};
    EXPECT_FALSE(sequence.CheckIsEqualPrevious(3));
    EXPECT_FALSE(sequence.CheckIsEqualPrevious(4));
}

TEST_F(SequenceFixture, ItemLevelsSetTheChanceTable) {
    struct Case {
        int level;
        int rate;
        bool need;
    };
    // One object takes the levels in turn, so a call must set both values: level 2 switches items
    // off and level 3, right after it, has to switch them on again. Levels 0, 4 and -1 share the
    // rate 30.
    for (Case c : {Case{1, 20, true}, Case{2, 10000, false}, Case{3, 45, true}, Case{-10, 0, true},
                   Case{0, 30, true}, Case{4, 30, true}, Case{-1, 30, true}}) {
        sequence.SpecialItemLevel(c.level);
        EXPECT_EQ(sequence.specialItemRate, c.rate) << c.level;
        EXPECT_EQ(sequence.needSpecialItem, c.need) << c.level;
    }
}

TEST_F(SequenceFixture, ItemMarksComeAtTheLevelsRate) {
    struct Case {
        int level;
        double rate;
    };
    // A rate of n marks one block in n on average, so 20 gives about 5000 marks in 100000 draws.
    // Level -10 sets the rate to 0, which marks every block, and level 2 marks none.
    for (Case c :
         {Case{0, 1.0 / 30}, Case{1, 1.0 / 20}, Case{3, 1.0 / 45}, Case{2, 0.0}, Case{-10, 1.0}}) {
        sequence.SpecialItemLevel(c.level);
        int marked = 0;
        for (const BlockSequenceDetail& d : Draw(kDraws)) {
            // An unmarked block has location 0, which is also the first cell of a marked one, so
            // only specialType tells the two apart.
            if (d.specialType == -1) {
                ASSERT_EQ(d.specialLocation, 0);
                continue;
            }
            ++marked;
            ASSERT_GE(d.specialLocation, 0);
            ASSERT_LT(d.specialLocation, BlockShapes::numberOfElement(d.type)) << d.type;
        }
        EXPECT_NEAR(marked / double(kDraws), c.rate, 0.003) << "level " << c.level;
    }
}

TEST_F(SequenceFixture, ItemNumbersStayInTheirModesRange) {
    struct Case {
        bool battle;
        bool computer;
        int kinds;
    };
    sequence.SpecialItemLevel(-10);  // every block marked
    // The computer flag counts only in battle mode: without battle there are four item numbers
    // either way, in battle six with a computer player and seven without.
    for (Case c :
         {Case{false, false, 4}, Case{false, true, 4}, Case{true, true, 6}, Case{true, false, 7}}) {
        sequence.isBattleMode = c.battle;
        sequence.hasComputerPlayer = c.computer;
        std::array<int, 7> seen{};
        for (const BlockSequenceDetail& d : Draw(20000)) {
            ASSERT_GE(d.specialType, 0);
            ASSERT_LT(d.specialType, c.kinds)
                << "battle " << c.battle << " computer " << c.computer;
            ++seen[static_cast<std::size_t>(d.specialType)];
        }
        for (int n = 0; n < c.kinds; ++n)
            EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
    }
}

TEST_F(SequenceFixture, DrawsComeInTheStatedOrder) {
    // group, type, item chance, location, item number
    for (std::uint64_t seed : {1u, 2u, 3u, 99u, 12345u}) {
        // Clearing the repeat memory rules out a rejection, which would add draws that the probe
        // doesn't make.
        engine.random().Seed(seed);
        sequence.previousType = {-1, -1};
        sequence.SpecialItemLevel(-10);
        sequence.isBattleMode = true;
        sequence.hasComputerPlayer = false;
        engine::Random probe(seed);
        const int a = probe.Range(0, 100);
        const int type = a <= 14   ? probe.Range(0, 4)
                         : a <= 89 ? probe.Range(4, 11)
                                   : probe.Range(11, 17);
        // Called although its result isn't used, so that the probe makes the same calls as the
        // generator whatever Range does to its state for an empty range.
        probe.Range(0, 0);  // the item chance: a rate of 0 always hits
        // The upper bound is the cell count of the drawn type, so the location can't be drawn
        // before the type.
        const int location = probe.Range(0, BlockShapes::numberOfElement(type));
        const int item = probe.Range(0, 7);
        EXPECT_EQ(sequence.GenerateSequence(), (BlockSequenceDetail{type, item, location})) << seed;
    }
}

TEST_F(SequenceFixture, SharedModeStoresBlocksSoBothBoardsGetTheSame) {
    sequence.useDifferentBlockSequence = false;
    sequence.SpecialItemLevel(1);
    // Asking for index 5 first makes the store fill from 0 to 5, six blocks in all, so a board
    // that is behind finds the earlier ones there.
    const BlockSequenceDetail fifth = sequence.GetBlock(5, nullptr);
    ASSERT_EQ(sequence.sequence.size(), 6u);
    EXPECT_EQ(sequence.sequence[5], fifth);
    const BlockSequenceDetail second = sequence.GetBlock(2, nullptr);
    EXPECT_EQ(second, sequence.sequence[2]);
    EXPECT_EQ(sequence.sequence.size(), 6u);  // nothing new drawn
    // One board far ahead, the other catching up: identical blocks, marks included.
    std::vector<BlockSequenceDetail> ahead;
    // The first six come from the store and the rest are drawn here. The second pass must read all
    // 200 back without the store growing.
    for (int i = 0; i < 200; ++i)
        ahead.push_back(sequence.GetBlock(i, nullptr));
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(sequence.GetBlock(i, nullptr), ahead[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(sequence.sequence.size(), 200u);
}

TEST_F(SequenceFixture, SeparateModeDrawsAfreshAndStoresNothing) {
    sequence.useDifferentBlockSequence = true;
    std::array<int, 17> types{};
    // The index stays 0 throughout: a stored block would give one type 200 times, so more than
    // five types show that each call draws again.
    for (int i = 0; i < 200; ++i)
        ++types[static_cast<std::size_t>(sequence.GetBlock(0, nullptr).type)];
    EXPECT_TRUE(sequence.sequence.empty());
    int distinct = 0;
    for (int count : types)
        distinct += count > 0;
    EXPECT_GT(distinct, 5);
}

struct FakeNetworkSource final : BlockSequence::NetworkSource {
    std::vector<int> asked;
    BlockSequenceDetail GetBlockSequence(int index, BoardController*) override {
        asked.push_back(index);
        // The remainder keeps the type within 0 to 16 for larger indexes, so 20 gives 3.
        return {index % 17, -1, 0};
    }
};

TEST_F(SequenceFixture, ANetworkMatchTakesItsBlocksFromTheMatchObject) {
    FakeNetworkSource source;
    // With a source set, even shared mode leaves the local store empty. The index is passed on
    // unchanged and asked for once per call.
    sequence.netManager = &source;
    sequence.useDifferentBlockSequence = false;
    EXPECT_EQ(sequence.GetBlock(3, nullptr).type, 3);
    EXPECT_EQ(sequence.GetBlock(20, nullptr).type, 3);
    EXPECT_EQ(source.asked, (std::vector<int>{3, 20}));
    EXPECT_TRUE(sequence.sequence.empty());
}

// Doesn't use the fixture, which makes its component before the test body runs; the settings have
// to be in place by then.
TEST(BlockSequence, TakesItsSettingsWhenItIsMade) {
    engine::Engine engine{Seeded(kSeed)};
    GameDetailConfig& config = GameDetailConfig::share(engine);
    config.SetUseComplexBlockType(false);
    config.SetUseDifferentBlockSequence(false);
    config.SetSpecialItemRate(2);
    BlockSequence& sequence = engine.CreateNode("Sequence").AddComponent<BlockSequence>();
    EXPECT_FALSE(sequence.useComplexBlockType);
    EXPECT_FALSE(sequence.useDifferentBlockSequence);
    EXPECT_FALSE(sequence.needSpecialItem);
    EXPECT_EQ(sequence.specialItemRate, 10000);
    // At a rate of 30, 2000 blocks would carry about 67 items, so finding none shows that level 2
    // took effect.
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(sequence.GetBlock(i, nullptr).specialType, -1);

    // The settings made for the first engine must not reach this one, so its component shows the
    // defaults: complex set, separate sequences and items at a rate of 30.
    engine::Engine fresh{Seeded(kSeed)};
    BlockSequence& defaults = fresh.CreateNode("Sequence").AddComponent<BlockSequence>();
    EXPECT_TRUE(defaults.useComplexBlockType);
    EXPECT_TRUE(defaults.useDifferentBlockSequence);
    EXPECT_EQ(defaults.specialItemRate, 30);
    EXPECT_TRUE(defaults.needSpecialItem);
}

}  // namespace
