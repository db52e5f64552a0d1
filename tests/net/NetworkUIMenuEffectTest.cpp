/*
 * Steps a scene with a single screen frame by frame and checks how a network menu grows into view
 * and shrinks away. The fixture builds the screen inactive with the effect on it; a test then
 * calls Popup or GoDown and reads the active flag and the x scale after each step or at the end.
 * Every test makes its own fixture, so no animation carries over from one to the next.
 */
#include "net/NetworkUIMenuEffect.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

struct EffectFixture {
    engine::Engine engine;
    engine::Node* screen = nullptr;
    NetworkUIMenuEffect* effect = nullptr;

    EffectFixture() {
        // The builder fills the fixture's pointers during LoadSceneNow, so they are set when the
        // constructor returns. It captures this, so the fixture must stay where it was made.
        engine.RegisterScene("Test", [this](engine::Engine& e) {
            screen = &e.CreateNode("Screen");
            effect = &screen->AddComponent<NetworkUIMenuEffect>();
            screen->SetActive(false);
        });
        engine.LoadSceneNow("Test");
    }
    float Scale() const { return screen->localScale.x; }
};

TEST(NetworkUIMenuEffect, APoppedUpScreenIsActiveAtOnceAndStartsGrowingATenthOfASecondLater) {
    EffectFixture f;
    f.effect->Popup();
    EXPECT_TRUE(f.screen->activeSelf());
    EXPECT_EQ(f.Scale(), 0.0f);
    const int delay = engine::FramesFor(NetworkUIMenuEffect::popupDelay);
    const int grow = engine::FramesFor(NetworkUIMenuEffect::animationTime);
    int firstGrowing = -1, full = -1;
    float last = 0;
    for (int frame = 1; frame <= delay + grow + 3; ++frame) {
        f.engine.Step();
        EXPECT_GE(f.Scale(), last) << "frame " << frame;  // grows linearly, never back
        last = f.Scale();
        if (firstGrowing < 0 && f.Scale() > 0) firstGrowing = frame;
        if (full < 0 && f.Scale() == 1.0f) full = frame;
    }
    // Both markers start at -1, so growth that never began fails here. With a delay of 6 frames,
    // for example, the first growth may be seen in frame 6 or 7.
    EXPECT_GT(firstGrowing, delay - 1);
    EXPECT_LE(firstGrowing, delay + 1);
    EXPECT_GE(full - firstGrowing, grow - 2);
    EXPECT_LE(full - firstGrowing, grow);
    EXPECT_TRUE(f.screen->activeSelf());
}

TEST(NetworkUIMenuEffect, AScreenSentDownShrinksToNothingAndOnlyThenBecomesInactive) {
    EffectFixture f;
    f.screen->SetActive(true);
    f.screen->localScale = {1, 1, 1};
    f.effect->GoDown();
    const int shrink = engine::FramesFor(NetworkUIMenuEffect::animationTime);
    // Stops one frame short of the full time, where the scale must still lie strictly between 1
    // and 0. The two steps after the loop cover the last frame and one to spare.
    for (int frame = 1; frame < shrink; ++frame) {
        f.engine.Step();
        EXPECT_TRUE(f.screen->activeSelf()) << "frame " << frame;
        EXPECT_GT(f.Scale(), 0.0f) << "frame " << frame;
        EXPECT_LT(f.Scale(), 1.0f) << "frame " << frame;
    }
    f.engine.StepFrames(2);
    EXPECT_FALSE(f.screen->activeSelf());
    EXPECT_EQ(f.Scale(), 0.0f);
}

TEST(NetworkUIMenuEffect, PoppingUpWhileGoingDownKeepsTheScreenUpAndGoingDownStopsTheGrowth) {
    EffectFixture f;
    f.screen->SetActive(true);
    f.screen->localScale = {1, 1, 1};
    f.effect->GoDown();
    f.engine.StepFrames(2);
    f.effect->Popup();
    // Long enough for the earlier shrink to have ended and switched the screen off, had Popup not
    // cancelled it.
    f.engine.StepSeconds(1.0);
    EXPECT_TRUE(f.screen->activeSelf());
    EXPECT_EQ(f.Scale(), 1.0f);

    // Down while it grows: it ends down, and no late growth brings it back.
    f.effect->Popup();
    f.engine.StepFrames(engine::FramesFor(NetworkUIMenuEffect::popupDelay) + 2);
    f.effect->GoDown();
    f.engine.StepSeconds(1.0);
    EXPECT_FALSE(f.screen->activeSelf());
    EXPECT_EQ(f.Scale(), 0.0f);
}

}  // namespace
