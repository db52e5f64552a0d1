/*
 * Steps the message and level labels through their frames and checks the text, font and opacity
 * they write to their nodes. LabelFixture owns the engine and two text nodes, and Make attaches a
 * label to them and runs its first step. Labels made in the same test share these nodes, so the
 * later one writes over the earlier one's font and text. The language tables are loaded in SetUp,
 * before a label takes its first step and picks its font.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/GameLevelLabel.h"
#include "ui/GameMessageLabel.h"
#include "ui/MessageLabel.h"

namespace {

// The colour channels all differ, so a fade that touched more than the opacity would show.
constexpr engine::Color kFace{0.9f, 0.8f, 0.7f, 1.0f};

struct LabelFixture : ::testing::Test {
    std::ostringstream diagnostics;
    // Members are built in the order they are declared: diagnostics comes first because the engine
    // is given its address, and the nodes come after because the engine creates them.
    engine::Engine engine{[this] {
        engine::Engine::Options options;
        options.diagnostics = &diagnostics;
        options.seed = 1;
        return options;
    }()};
    engine::Node& root = engine.CreateNode("Labels");
    engine::Node& level = TextNode("Level");
    engine::Node& message = TextNode("Message");

    void SetUp() override {
        // A fatal assertion needs a function that returns void, so the load stands here and not in
        // a constructor.
        ASSERT_TRUE(engine.localization().Load(TESSILO_TEST_SOURCE_DIR "/assets/lang"));
    }
    engine::Node& TextNode(const char* name) {
        engine::Node& node = engine.CreateNode(name, &root);
        // A node's text is optional and has to be created before its colour can be set.
        node.text.emplace();
        node.text->color = kFace;
        return node;
    }
    // Works for label types that have both a levelLabel and a messageLabel. Both pointers must be
    // set before the step, because the label's start uses them.
    template <class Label>
    Label& Make() {
        Label& label = root.AddComponent<Label>();
        label.levelLabel = &level;
        label.messageLabel = &message;
        engine.Step();  // Start: keeps the face colour, sets the fonts
        return label;
    }
    const std::string& shown() const { return message.text->text; }
    float alpha() const { return message.text->color.a; }
};

TEST_F(LabelFixture, LevelReadsLFollowedByTheDecimalLevel) {
    GameMessageLabel& label = Make<GameMessageLabel>();
    // The first pair fixes the element type, and the braces after it are converted to that type.
    for (auto [value, text] : {std::pair{0, "L0"}, {20, "L20"}, {7, "L7"}, {123, "L123"}}) {
        label.UpdateLevelLabel(value);
        EXPECT_EQ(level.text->text, text);
    }
    GameLevelLabel& variant = Make<GameLevelLabel>();
    variant.UpdateLabel(0);
    EXPECT_EQ(level.text->text, "L0");
}

TEST_F(LabelFixture, FontsFollowTheLanguageWhenTheLabelStarts) {
    Make<GameMessageLabel>();
    EXPECT_EQ(message.text->font, "DejaVu Sans");
    EXPECT_EQ(level.text->font, "DejaVu Sans");
    // The language changes between the two labels, and the second sets its fonts on the same two
    // nodes when it starts.
    ASSERT_TRUE(engine.localization().SetLanguage("Chinese-S"));
    Make<GameLevelLabel>();
    EXPECT_EQ(message.text->font, "WenQuanYi Micro Hei");
    EXPECT_EQ(level.text->font, "WenQuanYi Micro Hei");
}

TEST_F(LabelFixture, ShownMessageIsLocalisedAndStays) {
    GameMessageLabel& label = Make<GameMessageLabel>();
    label.ShowMessage("k_ready");
    EXPECT_EQ(shown(), "Ready");
    EXPECT_EQ(label.Lang("k_go"), "Go!");
    engine.StepFrames(100);
    EXPECT_EQ(shown(), "Ready");
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

TEST_F(LabelFixture, PoppedMessageFadesFrameByFrameAndVanishesAfter45Frames) {
    GameMessageLabel& label = Make<GameMessageLabel>();
    EXPECT_EQ(label.color, kFace);
    label.PopMessage("k_go");
    EXPECT_EQ(shown(), "Go!");
    for (int frame = 1; frame <= 44; ++frame) {
        engine.Step();
        ASSERT_EQ(shown(), "Go!") << frame;
        ASSERT_NEAR(alpha(), 1.0f - 0.02f * frame, 1e-5f) << frame;
    }
    // Frame 44 leaves an opacity of 1 - 0.88 = 0.12. Frame 45 takes it to 0.1 and clears the text
    // in the same step, so the message goes before it has fully faded.
    engine.Step();
    EXPECT_EQ(shown(), "");
    EXPECT_NEAR(alpha(), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(message.text->color.r, kFace.r);  // only the opacity fades
}

TEST_F(LabelFixture, EveryFadeStartsFromTheColourKeptAtCreationAndTheFirstToEndClears) {
    GameMessageLabel& label = Make<GameMessageLabel>();
    label.PopMessage("k_go");
    engine.StepFrames(40);
    label.PopMessage("k_speedup");
    // Both fades run; the later one writes last each frame and restarts from full opacity.
    engine.Step();
    EXPECT_EQ(shown(), "Speed Up!");
    EXPECT_NEAR(alpha(), 0.98f, 1e-5f);
    // The first fade has run 40 + 1 frames, so four more make 45, while the second has run only 5.
    // The end of the first clears the shared text although it now shows the second message.
    engine.StepFrames(4);  // the first fade reaches its 45th step
    EXPECT_EQ(shown(), "");
}

TEST_F(LabelFixture, LevelLabelVariantShowsTheTextAsGivenAndFadesOver30Frames) {
    GameLevelLabel& label = Make<GameLevelLabel>();
    label.PopMessage("k_go");
    EXPECT_EQ(shown(), "k_go");
    // After 29 frames the opacity is 1 - 0.58 = 0.42, and the next frame clears the text.
    engine.StepFrames(29);
    EXPECT_EQ(shown(), "k_go");
    EXPECT_NEAR(alpha(), 1.0f - 0.02f * 29, 1e-5f);
    engine.Step();
    EXPECT_EQ(shown(), "");
}

struct MessageLineFixture : LabelFixture {
    engine::Node& background = engine.CreateNode("Background", &root);
    // The line is added while the fixture is being built, before SetUp loads the languages. Each
    // test therefore takes its first step itself, once they are loaded. The background must be
    // declared above, since the line points to it.
    MessageLabel& line = [this]() -> MessageLabel& {
        MessageLabel& label = root.AddComponent<MessageLabel>();
        label.message = &message;
        label.background = &background;
        return label;
    }();
};

TEST_F(MessageLineFixture, EmptyKeyClearsTheLineAndHidesTheBackground) {
    engine.Step();
    line.ShowMessage("k_areyouready");
    line.ShowMessage("", 0.6f);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(background.activeSelf());
    // Thirty frames are more than the 18 that 0.6 s lasts, so a timer started for the empty
    // message would have run out by now.
    engine.StepFrames(30);
    EXPECT_FALSE(background.activeSelf());
}

TEST_F(MessageLineFixture, TimedMessageShowsAtFullOpacityThenHides) {
    engine.Step();
    // Opacity and background are both put out of sight first, so the checks below prove that
    // ShowMessage brings them back itself.
    message.text->color.a = 0.0f;
    background.SetActive(false);
    line.ShowMessage("k_areyouready", 0.6f);
    EXPECT_EQ(shown(), "Are You Ready?");
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(background.activeSelf());
    engine.StepFrames(17);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    engine.Step();  // 0.6 s = 18 frames
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(shown(), "Are You Ready?");  // hiding only takes the opacity away
}

TEST_F(MessageLineFixture, UntimedMessageStays) {
    engine.Step();
    line.ShowMessage("k_areyouready");
    // Two seconds at 30 frames per second, with no duration given that could hide the line.
    engine.StepFrames(60);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(message.text->font, "DejaVu Sans");
}

}  // namespace
