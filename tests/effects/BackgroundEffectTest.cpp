/*
 * Checks the drifting blocks and the still preview that the background effect makes as children of
 * its own node. The fixture builds an engine, a camera and the effect, and the first Step starts
 * the effect, which then makes falling blocks as time is stepped. Tests that place blocks directly
 * through CreateBlock or CreateDemoBrickList call EffectOff first, so that no drifting block mixes
 * with theirs.
 */
#include "effects/BackgroundEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/FallingEffect.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "rules/BlockShapes.h"

namespace {

class BackgroundEffectTest : public ::testing::Test {
protected:
    BackgroundEffectTest() : engine_(Options()) {
        engine::Node& cameraNode = engine_.CreateNode("Main Camera");
        camera = &cameraNode.AddComponent<engine::Camera>();
        camera->orthographicSize = 40;  // on the 720 x 960 screen: width 40 * 0.75 - 4.5 = 25.5
        effect = &engine_.CreateNode("Background").AddComponent<BackgroundEffect>();
        // Setting the camera after AddComponent is early enough, because the component starts in
        // the first Step and takes its width there.
        effect->mainCamera = camera;
        // Each texture name carries its index, so a test can tell which entry was picked. The list
        // is one longer than the range falling blocks draw from.
        for (int i = 0; i < 22; ++i)
            effect->BlockTexture.push_back("t" + std::to_string(i));
    }
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 9;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    // A node asked to go can stay a child until a later Step, so such nodes are skipped. Tests can
    // then check EffectOff or a new preview without stepping.
    std::vector<engine::Node*> Live() {
        std::vector<engine::Node*> live;
        for (std::size_t i = 0; i < effect->node().childCount(); ++i) {
            engine::Node* child = effect->node().child(i);
            if (!child->destroyRequested()) live.push_back(child);
        }
        return live;
    }

    engine::Engine engine_;
    engine::Camera* camera = nullptr;
    BackgroundEffect* effect = nullptr;
};

TEST_F(BackgroundEffectTest, StartTakesTheWidthFromTheCameraAndSwitchesTheDriftOn) {
    engine_.Step();
    EXPECT_FLOAT_EQ(effect->width, 25.5f);
    EXPECT_TRUE(effect->effectEnable);
}

TEST_F(BackgroundEffectTest, TheDriftMakesABlockEveryThirdToWholeSecond) {
    engine_.Step();
    // 0.3 to 1 s apart: 10 s give at least 10 and at most 34 blocks (some fall out and go).
    int made = 0;
    // A block stays a child for many frames, and the set counts it only when first seen. At the
    // shortest gap, 10 / 0.3 = 33.3 gaps fit into the 300 frames, hence at most 34 blocks.
    std::set<engine::Node*> seen;
    for (int frame = 0; frame < 300; ++frame) {
        engine_.Step();
        for (engine::Node* n : Live())
            made += seen.insert(n).second ? 1 : 0;
    }
    EXPECT_GE(made, 10);
    EXPECT_LE(made, 34);
}

TEST_F(BackgroundEffectTest, WithTheDriftOffTheLoopCreatesNothing) {
    engine_.StepSeconds(3);
    EXPECT_FALSE(Live().empty());
    effect->EffectOff();
    EXPECT_TRUE(Live().empty());
    EXPECT_FALSE(effect->effectEnable);
    engine_.StepSeconds(5);
    EXPECT_TRUE(Live().empty());
    effect->EffectOn();
    engine_.StepSeconds(3);
    EXPECT_FALSE(Live().empty());
}

TEST_F(BackgroundEffectTest, AFallingBlockIsAShapeOfRandomSizePlaceAndSpin) {
    engine_.Step();
    effect->EffectOff();
    std::set<std::string> textures;
    // No Step runs in this loop, so position and speeds are still exactly as CreateBlock set them.
    for (int i = 0; i < 300; ++i) {
        engine::Node& block = effect->CreateBlock();
        const int type = effect->current.type;
        ASSERT_GE(type, 0);
        ASSERT_LT(type, 17);
        ASSERT_EQ(block.childCount(), std::size_t(BlockShapes::numberOfElement(type)));
        // CreateBlock leaves the drawn shape in current, and the next call replaces it. A cell is
        // an index into a grid four wide: index 6 lies at x = 6 % 4 = 2, y = 6 / 4 = 1.
        const std::span<const int> cells =
            BlockShapes::FixedElementLocaion(type, effect->current.rotation());
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const engine::Node& cell = *block.child(k);
            EXPECT_EQ(cell.localPosition,
                      (engine::Vec3{float(cells[k] % 4), float(cells[k] / 4), 0}));
            EXPECT_EQ(cell.sprite->texture, block.child(0)->sprite->texture);
        }
        textures.insert(block.child(0)->sprite->texture);
        EXPECT_GE(block.localScale.x, 1.5f);
        EXPECT_LE(block.localScale.x, 3.5f);
        EXPECT_EQ(block.localScale.x, block.localScale.y);
        EXPECT_LE(std::abs(block.localPosition.x), 25.5f);
        EXPECT_EQ(block.localPosition.y, 0.0f);
        const FallingEffect* falling = block.GetComponent<FallingEffect>();
        ASSERT_NE(falling, nullptr);
        EXPECT_GE(falling->fallingSpeed, 1.0f);
        EXPECT_LE(falling->fallingSpeed, 1.5f);
        EXPECT_LE(std::abs(falling->rotationSpeed), 9.0f);
    }
    // Only the first 21 textures, and (300 draws) all of them.
    EXPECT_EQ(textures.size(), 21u);
    EXPECT_EQ(textures.count("t21"), 0u);
}

TEST_F(BackgroundEffectTest, ThePreviewLaysOutEachSetInTwoRows) {
    engine_.Step();
    effect->EffectOff();
    effect->width = 24;
    struct Case {
        bool isSimple;
        std::vector<int> types;
        float scale;
        engine::Vec3 first, last;
    };
    // The expected x is a column offset times the spacing, less the scale. The set of ten runs
    // from -2 * 10 - 2 = -22 to 2 * 10 - 2 = 18, the set of 17 from -4 * 6 - 1.5 = -25.5 to 3.5 *
    // 6 - 1.5 = 19.5. The half column fits a second row of eight centred under nine.
    const std::vector<Case> cases = {
        {true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2.0f, {-2 * 10 - 2, -98, 0}, {2 * 10 - 2, -103, 0}},
        {false,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         1.5f,
         {-4 * 6 - 1.5f, -97.5f, 0},
         {3.5f * 6 - 1.5f, -103, 0}},
    };
    for (const Case& c : cases) {
        effect->CreateDemoBrickList(c.isSimple);
        const std::vector<engine::Node*> blocks = Live();
        ASSERT_EQ(blocks.size(), c.types.size()) << c.isSimple;
        std::vector<int> cellCounts;
        for (engine::Node* b : blocks) {
            cellCounts.push_back(int(b->childCount()));
            EXPECT_EQ(b->localScale.x, c.scale);
            EXPECT_EQ(b->GetComponent<FallingEffect>(), nullptr);
        }
        // Different shapes can share a cell count, so the texture check below, which expects
        // texture N on type N, settles type and order.
        std::vector<int> expectedCounts;
        for (int t : c.types)
            expectedCounts.push_back(BlockShapes::numberOfElement(t));
        EXPECT_EQ(cellCounts, expectedCounts);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i]->child(0)->sprite->texture, "t" + std::to_string(c.types[i]));
        EXPECT_NEAR(blocks.front()->localPosition.x, c.first.x, 1e-4);
        EXPECT_NEAR(blocks.front()->localPosition.y, c.first.y, 1e-4);
        EXPECT_NEAR(blocks.back()->localPosition.x, c.last.x, 1e-4);
        EXPECT_NEAR(blocks.back()->localPosition.y, c.last.y, 1e-4);
    }
}

// With no Step between the calls, 10 + 17 blocks are replaced within one frame. The child count
// after the Step shows that they have really left the node.
TEST_F(BackgroundEffectTest, ChangingTheSetTwiceLeavesExactlyOnePreview) {
    engine_.Step();
    effect->EffectOff();
    effect->CreateDemoBrickList(true);
    effect->CreateDemoBrickList(false);
    effect->CreateDemoBrickList(true);
    EXPECT_EQ(Live().size(), 10u);
    engine_.Step();
    EXPECT_EQ(effect->node().childCount(), 10u);
}

TEST_F(BackgroundEffectTest, ADemoBlockStandsUnturnedWithItsOwnTexture) {
    engine::Node& block = effect->CreateDemoBlock(12);
    EXPECT_EQ(effect->current.rotation(), 0);
    EXPECT_EQ(block.childCount(), std::size_t(BlockShapes::numberOfElement(12)));
    EXPECT_EQ(block.child(0)->sprite->texture, "t12");
}

}  // namespace
