#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/SurfaceRenderer.h"

namespace {

using platform::TextCache;
using platform::TextImage;

// "n" and a number, built without string operator+ (which gcc 12 warns about wrongly).
std::string Numbered(std::size_t i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'n');
    // The number 7 becomes "n7", so each index is a text of its own and needs its own cache entry.
    return name;
}

engine::Text Label(std::string text, engine::Color color = {1, 1, 1, 1}) {
    return engine::Text{std::move(text), "DejaVu Sans", 1, color, engine::TextAlign::Center};
}

class TextCacheTest : public ::testing::Test {
protected:
    // The cache is given the renderer and the fonts, so it is declared last: it is built after
    // them and destroyed before them.
    platform_test::SurfaceRenderer renderer_;
    std::ostringstream log_;
    platform::FontLibrary fonts_{log_};
    TextCache cache_{renderer_.get(), fonts_};
};

TEST_F(TextCacheTest, SameTextIsRenderedOnceWhateverItsColour) {
    cache_.BeginFrame();
    std::optional<TextImage> a = cache_.Get(Label("Score"), 24);
    std::optional<TextImage> b = cache_.Get(Label("Score", {1, 0, 0, 1}), 24);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(cache_.renders(), 1u);
    std::optional<TextImage> bigger = cache_.Get(Label("Score"), 48);
    ASSERT_TRUE(bigger);
    EXPECT_NE(bigger->texture, a->texture);
    EXPECT_GT(bigger->width, a->width);
    EXPECT_NEAR(bigger->lineHeight, 48, 3);
    EXPECT_EQ(cache_.renders(), 2u);
}

TEST_F(TextCacheTest, LinesStackAtTheFontsLineSkip) {
    cache_.BeginFrame();
    std::optional<TextImage> one = cache_.Get(Label("Lines"), 30);
    std::optional<TextImage> three = cache_.Get(Label("Lines\nLines\r\nLonger lines"), 30);
    ASSERT_TRUE(one && three);
    EXPECT_EQ(one->height, one->lineHeight);
    platform::FontLibrary::Face* face = fonts_.FaceFor("DejaVu Sans", "Lines");
    // The line skip read below depends on the face's current size, so the face is set to 30 first.
    platform::FontLibrary::SetLineHeight(*face, 30);
    // Three lines make two steps plus the height of one line; "\r\n" has to count as a single
    // break for this to hold.
    EXPECT_EQ(three->height, 2 * TTF_FontLineSkip(face->font) + three->lineHeight);
    EXPECT_GT(three->width, one->width);  // as wide as its longest line
    EXPECT_EQ(three->lineHeight, one->lineHeight);
}

// A text with a wrap width breaks into lines no wider than it, at spaces in Latin texts and
// anywhere in Chinese ones; a word wider than the width stands alone; a width that holds the
// whole text changes nothing.
TEST_F(TextCacheTest, WrapsAtTheWrapWidth) {
    struct Case {
        std::string text;
        std::string font;
        float wrapWidth;  // in line heights
        int lines;
    };
    const Case cases[] = {
        {"No network connection. Please connect and try again.", "DejaVu Sans", 12, 3},
        {"No network connection.", "DejaVu Sans", 40, 1},
        {"Unbreakablewordthatislong short", "DejaVu Sans", 3, 2},
        {"first line\nsecond line that wraps here", "DejaVu Sans", 8, 3},
        {"沒有網路連線，請連線後再試一次。", "WenQuanYi Micro Hei", 6, 3},
    };
    constexpr int kLine = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cache_.BeginFrame();
        engine::Text text = Label(c.text);
        text.font = c.font;
        text.wrapWidth = c.wrapWidth;
        std::optional<TextImage> image = cache_.Get(text, kLine);
        ASSERT_TRUE(image);
        platform::FontLibrary::Face* face = fonts_.FaceFor(c.font, c.text);
        ASSERT_TRUE(face);
        platform::FontLibrary::SetLineHeight(*face, kLine);
        EXPECT_EQ(image->height, (c.lines - 1) * TTF_FontLineSkip(face->font) + image->lineHeight);
        if (c.lines > 1 && c.text.find("Unbreakable") == std::string::npos) {
            EXPECT_LE(image->width, int(c.wrapWidth * kLine));
        }
    }
}

TEST_F(TextCacheTest, NothingToDrawGivesNothing) {
    cache_.BeginFrame();
    EXPECT_FALSE(cache_.Get(Label("\n\n"), 20));
    EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(TextCacheTest, StaysWithinItsBoundButKeepsTheFramesTexts) {
    cache_.BeginFrame();
    const std::size_t many = TextCache::kMaxEntries + 40;
    for (std::size_t i = 0; i < many; ++i)
        ASSERT_TRUE(cache_.Get(Label(Numbered(i)), 10));
    // All of this frame's texts are still there to be drawn.
    EXPECT_EQ(cache_.size(), many);
    // Trimming waits for the next BeginFrame: the 40 entries over the bound go here.
    cache_.BeginFrame();
    EXPECT_EQ(cache_.size(), TextCache::kMaxEntries);
    // The most recently used stay; the oldest went.
    std::uint64_t before = cache_.renders();
    cache_.Get(Label(Numbered(many - 1)), 10);
    EXPECT_EQ(cache_.renders(), before);
    cache_.Get(Label(Numbered(0)), 10);
    EXPECT_EQ(cache_.renders(), before + 1);
}

}  // namespace
