/*
 * Checks the score text that appears beside a row, rises while it fades and then goes blank. Show
 * sets text, place and opacity at once, and the following 20 frames each move and fade the label a
 * little. The component sits on the board and writes to a separate label node, or to its own node
 * when no label is set.
 */
#include <gtest/gtest.h>

#include "effects/FlyingScore.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

constexpr engine::Color kBase{0.2f, 0.5f, 0.9f, 0.7f};

struct FlyingScoreFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 1;
        return options;
    }()};
    engine::Node& board = engine.CreateNode("Board");
    // The members are built in the order they are declared: the label needs the board as its
    // parent, and the component below needs the label.
    engine::Node& label = [this]() -> engine::Node& {
        engine::Node& node = engine.CreateNode("FlyingScore", &board);
        node.text.emplace();
        node.text->color = kBase;
        return node;
    }();
    FlyingScore& score = [this]() -> FlyingScore& {
        FlyingScore& component = board.AddComponent<FlyingScore>();
        component.label = &label;
        return component;
    }();
};

TEST_F(FlyingScoreFixture, ShowPutsTheTextBesideTheRowAtFullOpacity) {
    engine.Step();
    score.Show("+100", 4.0f);
    EXPECT_EQ(label.text->text, "+100");
    EXPECT_EQ(label.localPosition, (engine::Vec3{5.5f, 4.0f, -0.6f}));
    EXPECT_FLOAT_EQ(label.text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(label.text->color.b, kBase.b);
}

TEST_F(FlyingScoreFixture, AfterTwentyStepsItHasRisenThreeUnitsFadedAndIsBlank) {
    engine.Step();
    score.Show("+100", 4.0f);
    for (int step = 1; step <= 19; ++step) {
        engine.Step();
        ASSERT_EQ(label.text->text, "+100") << step;
        ASSERT_NEAR(label.localPosition.y, 4.0f + 0.15f * step, 1e-4f) << step;
        ASSERT_NEAR(label.text->color.a, 1.0f - 0.03f * step, 1e-5f) << step;
    }
    engine.Step();
    EXPECT_EQ(label.text->text, "");
    EXPECT_NEAR(label.localPosition.y, 7.0f, 1e-4f);
    EXPECT_NEAR(label.text->color.a, 0.4f, 1e-5f);
    // Blue fades along with alpha, by 0.03 in each of 20 steps: 0.9 - 0.6 = 0.3. Red keeps its
    // value.
    EXPECT_NEAR(label.text->color.b, kBase.b - 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(label.text->color.r, kBase.r);
    EXPECT_FLOAT_EQ(label.localPosition.x, 5.5f);
    engine.StepFrames(10);  // nothing moves once the fade is over
    EXPECT_NEAR(label.localPosition.y, 7.0f, 1e-4f);
}

TEST_F(FlyingScoreFixture, ASecondShowRunsBesideTheFirstWhichStillBlanksTheText) {
    engine.Step();
    score.Show("+100", 4.0f);
    engine.StepFrames(10);
    score.Show("+300", 2.0f);
    engine.Step();
    // The later fade writes last; both keep going.
    EXPECT_NEAR(label.localPosition.y, 2.15f, 1e-4f);
    EXPECT_NEAR(label.text->color.a, 0.97f, 1e-5f);
    // This makes 10 + 1 + 9 = 20 steps for the first fade, which blanks the text although the
    // second is only halfway.
    engine.StepFrames(9);  // the first fade ends
    EXPECT_EQ(label.text->text, "");
}

TEST_F(FlyingScoreFixture, WithoutALabelTheComponentsOwnNodeShowsTheScore) {
    engine::Node& own = engine.CreateNode("OwnLabel");
    FlyingScore& plain = own.AddComponent<FlyingScore>();
    engine.Step();
    plain.Show("+10", 1.0f);
    ASSERT_TRUE(own.text.has_value());
    EXPECT_EQ(own.text->text, "+10");
    engine.StepFrames(20);
    EXPECT_EQ(own.text->text, "");
}

}  // namespace
