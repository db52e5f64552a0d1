/*
 * Checks the score and line counters on a bare engine, without a board. The fixture wires the four
 * labels and loads the language files before the first step, when the titles are written. A test
 * then sets score and steps the engine; the shown number follows in steps that depend on how far
 * it still has to go, while the line count is shown at once.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/BoardSideScore.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

struct SideScoreFixture : ::testing::Test {
    // Declared before the engine, which keeps a pointer to it, so that it is also destroyed after
    // the engine.
    std::ostringstream diagnostics;
    engine::Engine engine{[this] {
        engine::Engine::Options options;
        options.diagnostics = &diagnostics;
        options.seed = 1;
        return options;
    }()};
    engine::Node& side = engine.CreateNode("Side");
    BoardSideScore& score = [this]() -> BoardSideScore& {
        BoardSideScore& component = side.AddComponent<BoardSideScore>();
        component.lineLabel = &engine.CreateNode("Lines", &side);
        component.lineTitle = &engine.CreateNode("LinesTitle", &side);
        component.scoreLabel = &engine.CreateNode("Score", &side);
        component.scoreTitle = &engine.CreateNode("ScoreTitle", &side);
        return component;
    }();

    void SetUp() override {
        ASSERT_TRUE(engine.localization().Load(TESSILO_TEST_SOURCE_DIR "/assets/lang"));
    }
    const std::string& shownScore() const { return score.scoreLabel->text->text; }
};

TEST_F(SideScoreFixture, CountersStartAtZeroWithLocalisedTitles) {
    engine.Step();
    EXPECT_EQ(shownScore(), "0");
    EXPECT_EQ(score.lineLabel->text->text, "0");
    EXPECT_EQ(score.lineTitle->text->text, "Lines");
    EXPECT_EQ(score.scoreTitle->text->text, "Score");
    EXPECT_EQ(score.scoreTitle->text->font, "DejaVu Sans");
    EXPECT_EQ(score.lineLabel->text->font, "DejaVu Sans");
}

TEST_F(SideScoreFixture, WritingTheLineCountShowsIt) {
    engine.Step();
    score.SetLineNumber(37);
    EXPECT_EQ(score.lineNumber(), 37);
    EXPECT_EQ(score.lineLabel->text->text, "37");
}

TEST_F(SideScoreFixture, AJumpFromZeroTo600IsShownOver18Frames) {
    engine.Step();
    score.score = 600;
    const std::vector<std::string> expected = {"100", "200", "250", "300", "350", "400",
                                               "450", "500", "550", "560", "565", "570",
                                               "575", "580", "585", "590", "595", "600"};
    // 600 and 500 left give +100, 400 down to 100 left give +50, 50 left gives +10, and from 40
    // left it goes on by 5.
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        engine.Step();
        ASSERT_EQ(shownScore(), expected[frame]) << "frame " << frame + 1;
    }
    // Further frames must not carry the count past the total.
    engine.StepFrames(5);
    EXPECT_EQ(shownScore(), "600");
    EXPECT_EQ(score.delayScore, 600);
}

TEST_F(SideScoreFixture, StepsShrinkAsTheShownScoreCloses) {
    struct Case {
        int difference;
        int step;
    };
    // The pairs sit on both sides of each limit: 500, 100, 50 and 5. No step is larger than the
    // difference it is chosen for, so the count cannot overshoot.
    for (Case c : {Case{100000, 100}, Case{500, 100}, Case{499, 50}, Case{100, 50}, Case{99, 10},
                   Case{50, 10}, Case{49, 5}, Case{5, 5}, Case{4, 1}, Case{1, 1}}) {
        EXPECT_EQ(BoardSideScore::CountUpStep(c.difference), c.step) << c.difference;
    }
}

TEST_F(SideScoreFixture, ScoreAddedWhileCountingKeepsCountingTowardsTheNewTotal) {
    engine.Step();
    // 10 left gives a step of 5, so the total is raised to 13 while the count stands halfway.
    score.score = 10;
    engine.Step();
    EXPECT_EQ(shownScore(), "5");
    score.score = 13;
    engine.StepFrames(2);  // 8 left: +5, then 3 left: +1
    EXPECT_EQ(shownScore(), "11");
    engine.StepFrames(2);
    EXPECT_EQ(shownScore(), "13");
    engine.Step();
    EXPECT_EQ(shownScore(), "13");
}

}  // namespace
