/*
 * Follows the scale and visibility of a panel frame by frame while MenuEffect pops it up or sends
 * it down. Popup and GoDown only start an animation; the engine steps that follow carry it out, so
 * the tests count frames after each call. The last two tests let one call interrupt the other and
 * check that the later call wins.
 */
#include "ui/MenuEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

// At 30 frames per second the 0.1 s delay is 3 frames and the 0.15 s animation 5.
class MenuEffectTest : public ::testing::Test {
protected:
    MenuEffectTest() : engine_(Options()) {
        panel = &engine_.CreateNode("Panel").AddComponent<MenuEffect>();
        // This frame passes before any test body, so the frames counted in the tests do not
        // include the component's first one.
        engine_.Step();
    }
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    engine::Node& node() { return panel->node(); }
    // Samples after each step, so the first entry is the scale one frame after the call. All three
    // axes must stay equal on the way.
    std::vector<float> ScalesOver(int frames) {
        std::vector<float> scales;
        for (int i = 0; i < frames; ++i) {
            engine_.Step();
            EXPECT_FLOAT_EQ(node().localScale.x, node().localScale.y);
            EXPECT_FLOAT_EQ(node().localScale.x, node().localScale.z);
            scales.push_back(node().localScale.x);
        }
        return scales;
    }

    engine::Engine engine_;
    MenuEffect* panel = nullptr;
};

void ExpectScales(const std::vector<float>& seen, const std::vector<float>& expected) {
    // A size mismatch ends the helper here, before the loop could index past the shorter list.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-5) << "frame " << i + 1;
}

TEST_F(MenuEffectTest, PopupShowsAtScaleZeroAndGrowsLinearlyAfterADelay) {
    node().SetActive(false);
    panel->Popup();
    EXPECT_TRUE(node().activeSelf());
    EXPECT_EQ(node().localScale, (engine::Vec3{0, 0, 0}));
    // The third frame ends the delay and already takes the first growth step of 1/5, so the scale
    // is 0.2 in frame 3 and 1 in frame 7. Frame 8 shows that it stays there.
    ExpectScales(ScalesOver(8), {0, 0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 1});
    EXPECT_TRUE(node().activeSelf());
}

TEST_F(MenuEffectTest, GoDownShrinksLinearlyThenHides) {
    node().localScale = {1, 1, 1};
    panel->GoDown();
    std::vector<bool> shown;
    std::vector<float> scales;
    for (int i = 0; i < 6; ++i) {
        engine_.Step();
        scales.push_back(node().localScale.x);
        shown.push_back(node().activeSelf());
    }
    ExpectScales(scales, {0.8f, 0.6f, 0.4f, 0.2f, 0, 0});
    // The panel hides in the fifth frame, the same one in which its scale reaches 0.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(MenuEffectTest, APanelSentDownBeforeItGrewStaysDown) {
    panel->Popup();
    // One frame lies inside the delay, so the growth is still pending when GoDown comes. The ten
    // frames below would be enough for it to run if it were not given up.
    engine_.StepFrames(1);
    panel->GoDown();
    engine_.StepFrames(10);
    EXPECT_FALSE(node().activeSelf());
    EXPECT_EQ(node().localScale, (engine::Vec3{0, 0, 0}));
}

TEST_F(MenuEffectTest, APanelPoppedUpWhileGoingDownStaysUp) {
    node().localScale = {1, 1, 1};
    panel->GoDown();
    // Two frames bring the scale down to 0.6. Ten more cover the seven a popup needs, and also the
    // three in which a leftover shrink would have hidden the panel.
    engine_.StepFrames(2);
    panel->Popup();
    engine_.StepFrames(10);
    EXPECT_TRUE(node().activeSelf());
    EXPECT_EQ(node().localScale, (engine::Vec3{1, 1, 1}));
}

}  // namespace
