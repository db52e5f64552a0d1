/*
 * Checks the hold buttons at three levels. The flash tests use a lone button with a sprite and
 * follow its tint frame by frame; the board tests use a whole player scene to check the key hints
 * and the result of a hold; the touch tests add a camera and touch control, so that a hold starts
 * from a screen position. In the board scenes, hints, stored settings and mouse state are set
 * before stepping to the first block.
 */
#include "input/HoldButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BlockBaseClass.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/HumanTouchControl.h"
#include "input/support/PlayerBoardScene.h"

namespace {

using input_test::PlayerBoardScene;

// Red and green rest at different heights, so the two fades differ in length: twelve steps for
// red, fourteen for green.
constexpr engine::Color kResting{0.42f, 0.3f, 0.2f, 0.8f};

class HoldButtonFlashTest : public ::testing::Test {
protected:
    HoldButtonFlashTest() : engine_(Options()) {
        engine::Node& node = engine_.CreateNode("HoldButton");
        // The sprite gets its tint before the button is added, because the button remembers the
        // tint it finds as its resting colour.
        node.sprite.emplace();
        node.sprite->color = kResting;
        button = &node.AddComponent<HoldButton>();
        engine_.Step();
    }
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    engine::Color tint() const { return button->node().sprite->color; }
    // The tint after each of the next `frames` frames.
    std::vector<engine::Color> Frames(int frames) {
        std::vector<engine::Color> seen;
        for (int i = 0; i < frames; ++i) {
            // Steps before it reads, so entry 0 is the tint one frame after the call, not the tint
            // at the moment of the call.
            engine_.Step();
            seen.push_back(tint());
        }
        return seen;
    }

    engine::Engine engine_;
    HoldButton* button = nullptr;
};

TEST_F(HoldButtonFlashTest, RemembersItsTintWhenCreated) {
    EXPECT_EQ(button->oldColor, kResting);
}

TEST_F(HoldButtonFlashTest, ARefusalIsFullRedAtOnceAndFadesBy005PerFrameAfter005Seconds) {
    button->ShowDenied();
    EXPECT_EQ(tint(), (engine::Color{1, kResting.g, kResting.b, kResting.a}));
    const std::vector<engine::Color> seen = Frames(15);
    // 0.05 s is two frames: the first frame still shows full red.
    EXPECT_FLOAT_EQ(seen[0].r, 1.0f);
    // Then 0.95, 0.90, ... 0.40: the first value at or below the resting red ends the fade.
    for (int k = 1; k <= 12; ++k) {
        // Step 11 gives 0.45, still above the resting 0.42, and step 12 gives 0.40, which ends the
        // fade slightly below it. That is why the next frame has to restore the tint.
        EXPECT_NEAR(seen[std::size_t(k)].r, 1.0f - 0.05f * float(k), 1e-5) << "frame " << k;
        EXPECT_EQ(seen[std::size_t(k)].g, kResting.g);
        EXPECT_EQ(seen[std::size_t(k)].a, kResting.a);
    }
    EXPECT_EQ(seen[13], kResting) << "the frame after the last step puts the tint back";
    EXPECT_EQ(seen[14], kResting);
}

TEST_F(HoldButtonFlashTest, AnAcceptedHoldFlashesTheGreenChannel) {
    button->ShowAccept();
    EXPECT_EQ(tint(), (engine::Color{kResting.r, 1, kResting.b, kResting.a}));
    const std::vector<engine::Color> seen = Frames(17);
    EXPECT_FLOAT_EQ(seen[0].g, 1.0f);
    // Green fades from 1 down to the first value at or below 0.3: fourteen steps.
    for (int k = 1; k <= 14; ++k) {
        EXPECT_NEAR(seen[std::size_t(k)].g, 1.0f - 0.05f * float(k), 1e-5) << "frame " << k;
        EXPECT_EQ(seen[std::size_t(k)].r, kResting.r);
    }
    EXPECT_EQ(seen[15], kResting);
}

TEST_F(HoldButtonFlashTest, OverlappingFlashesBothRunAndTheLastToFinishRestoresTheTint) {
    button->ShowDenied();
    // These three frames shift the refusal's timeline: its restoring frame, entry 13 when it runs
    // alone, becomes entry 10 below.
    engine_.StepFrames(3);
    button->ShowAccept();
    const std::vector<engine::Color> seen = Frames(18);
    // The refusal ends first and puts the whole tint back for a frame; the acceptance then
    // fades on from where it was.
    EXPECT_EQ(seen[10], kResting);
    // The green fade carries on at 0.45, its own eleventh step. Had it read its progress back from
    // the sprite, it would have gone on from the restored 0.3.
    EXPECT_NEAR(seen[11].g, 1.0f - 0.05f * 11, 1e-5);
    EXPECT_EQ(seen[16], kResting);
    EXPECT_EQ(seen[17], kResting);
}

// Gives every hold button of a player's scene a hint node as its label. The tests then step to the
// first block themselves, so each can first set what the hints depend on.
class HoldButtonBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (HoldButton* button : scene.holdButtons) {
            engine::Node& hint = scene.engine().CreateNode("KeyHint", &button->node());
            hints.push_back(&hint);
            button->label = &hint;
        }
    }
    PlayerBoardScene scene;
    std::vector<engine::Node*> hints;
};

TEST_F(HoldButtonBoardTest, KeyHintsShowOnlyWithAMouse) {
    ASSERT_TRUE(scene.StepUntilBlock());
    for (engine::Node* hint : hints)
        EXPECT_FALSE(hint->activeSelf());
}

TEST_F(HoldButtonBoardTest, KeyHintsShowWithAMouse) {
    // Set before the first step, so the mouse is already known when the buttons decide about their
    // hints.
    scene.engine().inputQueue().SetMousePresent(true);
    ASSERT_TRUE(scene.StepUntilBlock());
    for (engine::Node* hint : hints)
        EXPECT_TRUE(hint->activeSelf());
}

TEST_F(HoldButtonBoardTest, KeyHintsNameTheHoldKeysOfTheKeySetInUse) {
    struct Case {
        int preset;
        const char* customHold1;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0, "", {"1", "2"}},
        {1, "", {"C", "V"}},
        {2, "Space", {"Space", "V"}},
    };
    for (const Case& c : cases) {
        // Each case needs a scene of its own, because the preset and custom key must be stored
        // before the buttons fill in their labels. The fixture's scene is not used here.
        PlayerBoardScene board;
        board.engine().store().SetInt("Controls", c.preset);
        board.engine().store().SetString("ControlsKey-Hold1-1", c.customHold1);
        std::vector<std::string> shown;
        for (HoldButton* button : board.holdButtons) {
            engine::Node& hint = board.engine().CreateNode("KeyHint", &button->node());
            hint.text = engine::Text{"?", "", 0.9f};
            button->label = &hint;
        }
        ASSERT_TRUE(board.StepUntilBlock());
        for (HoldButton* button : board.holdButtons)
            shown.push_back(button->label->text->text);
        EXPECT_EQ(shown, c.shown) << c.preset;
        // A long key name is written smaller, to keep clear of the slot.
        EXPECT_LT(board.holdButtons[0]->label->text->size, c.preset == 2 ? 0.9f : 1.0f);
    }
}

TEST_F(HoldButtonBoardTest, HoldsFlashGreenWhenDoneAndRedWhenRefused) {
    ASSERT_TRUE(scene.StepUntilBlock());
    HoldButton& slot0 = *scene.holdButtons[0];
    HoldButton& slot1 = *scene.holdButtons[1];
    // Taken from the button, since the scene chooses the sprite's colour and not this test.
    const engine::Color resting = slot0.oldColor;

    BlockBaseClass* first = scene.board->activeBlock();
    // Called directly, without camera or pointer, so only the button's own handling is under test.
    slot0.OnScreenTouched();
    EXPECT_EQ(scene.side->holdBlockInfo[0].get(), first);
    EXPECT_EQ(slot0.node().sprite->color.g, 1.0f);
    EXPECT_EQ(slot1.node().sprite->color, resting);
    // Thirty frames outlast the flash and give the next block time to become active, so the next
    // hold has something to swap.
    scene.Step(30);
    // The second block goes in, the first comes back out: it cannot be parked again.
    slot0.OnScreenTouched();
    ASSERT_EQ(scene.board->activeBlock(), first);
    scene.Step(30);
    // Counted beforehand because earlier play may already have made this sound; only the one extra
    // matters.
    const int refusals = scene.SoundCount(9);
    slot1.OnScreenTouched();
    // A refused hold changes nothing on the board side: the slot stays empty while the button
    // flashes red.
    EXPECT_EQ(scene.side->holdBlockInfo[1].get(), nullptr);
    EXPECT_EQ(slot1.node().sprite->color.r, 1.0f);
    EXPECT_EQ(scene.SoundCount(9), refusals + 1);
}

// Adds the path from a finger on the screen to the button: the camera turns the slot's place into
// a pixel, and the touch control finds the button under it.
class HoldButtonTouchTest : public HoldButtonBoardTest {
protected:
    void SetUp() override {
        HoldButtonBoardTest::SetUp();
        engine::Node& cameraNode = scene.engine().CreateNode("Camera");
        cameraNode.localPosition = {0, 0, -10};
        camera = &cameraNode.AddComponent<engine::Camera>();
        camera->orthographicSize = 8;
        touch = &scene.engine().CreateNode("Touch").AddComponent<HumanTouchControl>();
        touch->main = camera;
        // The side needs the touch control because TouchEnable is called on the side, not on the
        // control.
        scene.side->touchControl = touch;
        ASSERT_TRUE(scene.StepUntilBlock());
    }
    void TouchSlot(int slot) {
        const engine::Vec3 at =
            camera->WorldToScreenPoint(scene.holdButtons[slot]->node().worldPosition());
        // Only the start of the touch is queued and never its end, so the finger stays down for
        // the frames that follow.
        scene.engine().inputQueue().TouchBegan({0, {at.x, at.y}});
    }
    engine::Camera* camera = nullptr;
    HumanTouchControl* touch = nullptr;
};

TEST_F(HoldButtonTouchTest, AFingerHeldOnAHoldButtonSwapsOnce) {
    BlockBaseClass* first = scene.board->activeBlock();
    TouchSlot(1);
    // Twenty frames with the finger down: a hold repeated on each of them would not leave the
    // first block parked and another one in play.
    scene.Step(20);
    EXPECT_EQ(scene.side->holdBlockInfo[1].get(), first);
    EXPECT_EQ(scene.side->holdBlockInfo[0].get(), nullptr);
    EXPECT_NE(scene.board->activeBlock(), first);
    EXPECT_NE(scene.board->activeBlock(), nullptr);
}

TEST_F(HoldButtonTouchTest, WithTouchesSwitchedOffTheButtonsIgnoreTouchesButKeysStillWork) {
    BlockBaseClass* first = scene.board->activeBlock();
    scene.side->TouchEnable(false);
    TouchSlot(0);
    scene.Step(10);
    EXPECT_EQ(scene.side->holdBlockInfo[0].get(), nullptr);
    EXPECT_EQ(scene.board->activeBlock(), first);
    // Num1 is the first slot's key in the default set. It goes through the keyboard, so the touch
    // switch must not stop it.
    scene.engine().inputQueue().PressKey(engine::Key::Num1);
    scene.Step();
    EXPECT_EQ(scene.side->holdBlockInfo[0].get(), first);
    scene.side->TouchEnable(true);
    // Lets the next block come into play after the key's hold, so the touch on the other slot has
    // a block to park.
    scene.Step(30);
    TouchSlot(1);
    scene.Step();
    EXPECT_NE(scene.side->holdBlockInfo[1].get(), nullptr);
}

TEST_F(HoldButtonBoardTest, TheSlotPositionIsTheButtonsPlaceInTheHoldArea) {
    EXPECT_EQ(scene.holdButtons[1]->position(), (engine::Vec3{0, -3, 0}));
}

}  // namespace
