/*
 * Checks how a mouse click or a finger's touch becomes a call on the object under it. The fixture
 * places a camera in front of a box whose component counts its calls; tests turn world points into
 * pixels, queue the input and step one frame. What they verify is the count, the control's touched
 * flag and the recorded screen point.
 */
#include "input/HumanTouchControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/ScreenTouchable.h"

namespace {

// Stands in for a button: it is found through its node's collider and only counts how often it is
// told of a touch.
class TouchCounter final : public engine::Component, public ScreenTouchable {
public:
    void OnScreenTouched() override { ++touches; }
    int touches = 0;
};

class HumanTouchControlTest : public ::testing::Test {
protected:
    HumanTouchControlTest() : engine_(Options()) {
        engine::Node& cameraNode = engine_.CreateNode("Camera");
        cameraNode.localPosition = {0, 0, -10};
        camera = &cameraNode.AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        touch = &engine_.CreateNode("Touch").AddComponent<HumanTouchControl>();
        touch->main = camera;
        engine::Node& button = engine_.CreateNode("Button");
        button.collider.emplace();  // a 1 x 1 x 1 box at the origin
        target = &button.AddComponent<TouchCounter>();
        // One frame passes before any input, so the components have started when a test begins.
        engine_.Step();
    }
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    // The pixel where a world point on the z = 0 plane shows.
    engine::Vec2 Pixel(float x, float y) const {
        const engine::Vec3 p = camera->WorldToScreenPoint({x, y, 0});
        return {p.x, p.y};
    }
    void Click(engine::Vec2 pixel) {
        // Input is queued first and seen by the frame stepped next; queued after the step, it
        // would miss the checks.
        engine_.inputQueue().MouseDown(pixel);
        engine_.Step();
    }
    void Tap(engine::Vec2 pixel) {
        engine_.inputQueue().TouchBegan({0, pixel});
        engine_.Step();
    }

    std::ostringstream log_;
    engine::Engine engine_;
    engine::Camera* camera = nullptr;
    HumanTouchControl* touch = nullptr;
    TouchCounter* target = nullptr;
};

TEST_F(HumanTouchControlTest, AClickOrATapOnAnObjectTellsItOnce) {
    Click(Pixel(0, 0));
    EXPECT_EQ(target->touches, 1);
    EXPECT_TRUE(touch->isTouched);
    const engine::Vec2 centre = Pixel(0, 0);
    EXPECT_FLOAT_EQ(touch->touchedScreenPoint.x, centre.x);
    EXPECT_FLOAT_EQ(touch->touchedScreenPoint.y, centre.y);
    engine_.StepFrames(5);
    EXPECT_EQ(target->touches, 1) << "holding does nothing";
    // The flag marks the frame of the press only, so it has dropped again even though no release
    // was ever queued.
    EXPECT_FALSE(touch->isTouched);
    Tap(Pixel(0.2f, -0.3f));
    EXPECT_EQ(target->touches, 2);
}

TEST_F(HumanTouchControlTest, TheSphereOfHalfAUnitReachesJustBeyondTheBox) {
    struct Case {
        float x, y;
        int touches;
    };
    // The box reaches 0.5 from its centre, the sphere another 0.5.
    const Case cases[] = {{0.9f, 0, 1}, {0, -0.95f, 1}, {1.1f, 0, 0}, {0, 1.2f, 0}, {3, 3, 0}};
    // At 0.9 the sphere still overlaps the box, since 0.5 + 0.5 = 1.0 is the limit; at 1.1 it
    // misses. No release is queued between cases, yet each mouse-down counts as a new click.
    for (const Case& c : cases) {
        target->touches = 0;
        Click(Pixel(c.x, c.y));
        EXPECT_EQ(target->touches, c.touches) << "at " << c.x << ", " << c.y;
    }
}

TEST_F(HumanTouchControlTest, AClickThatHitsNothingDoesNothing) {
    Click(Pixel(3, 3));
    EXPECT_TRUE(touch->isTouched) << "it was a touch, only of nothing";
    EXPECT_EQ(target->touches, 0);
}

TEST_F(HumanTouchControlTest, AnObjectWithoutTouchHandlingTakesTheTouchAndIgnoresIt) {
    engine::Node& cover = engine_.CreateNode("Cover");
    // The camera looks from z = -10, so the cover at -1 is met before the button at 0. The nearest
    // hit ends the search, and the touch is not passed on behind it.
    cover.localPosition = {0, 0, -1};  // in front of the button
    cover.collider.emplace();
    Click(Pixel(0, 0));
    EXPECT_EQ(target->touches, 0);
}

TEST_F(HumanTouchControlTest, WhileDisabledTouchesAndClicksAreIgnored) {
    touch->isTouchEnable = false;
    Click(Pixel(0, 0));
    Tap(Pixel(0, 0));
    EXPECT_EQ(target->touches, 0);
    EXPECT_FALSE(touch->isTouched);
    touch->isTouchEnable = true;
    Tap(Pixel(0, 0));
    // Exactly one: the click and tap made while disabled are lost, not kept and delivered later.
    EXPECT_EQ(target->touches, 1);
}

TEST_F(HumanTouchControlTest, TheMouseButtonWinsOverATouchInTheSameFrame) {
    engine_.inputQueue().TouchBegan({0, Pixel(0, 0)});
    // The touch would hit the button and the click misses it, so a count of 0 shows that the touch
    // is dropped, not handled after the click.
    Click(Pixel(3, 3));
    EXPECT_EQ(target->touches, 0);
    EXPECT_FLOAT_EQ(touch->touchedScreenPoint.x, Pixel(3, 3).x);
}

TEST_F(HumanTouchControlTest, OnlyTheFirstTouchThatBeganCounts) {
    // Finger 1 is queued first and points at nothing, while finger 0 is on the button. What counts
    // is the order in which they began, not the lower number.
    engine_.inputQueue().TouchBegan({1, Pixel(3, 3)});
    Tap(Pixel(0, 0));
    EXPECT_EQ(target->touches, 0);
}

}  // namespace
