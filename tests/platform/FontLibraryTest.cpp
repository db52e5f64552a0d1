// Fonts by family name through fontconfig, with the fallbacks SDL2_ttf lacks. Needs the fonts
// that scripts/setup installs: DejaVu Sans and WenQuanYi Micro Hei.
#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/sdl/SdlContext.h"

namespace {

using platform::FontLibrary;

// The search goes on one character after each hit, so overlapping matches count too. The tests use
// it to prove that a message was written once, not merely that it was written.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The members stand in the order they depend on each other: the SDL context is held before the
// fonts are made and let go after them, and the log outlives the library that writes to it.
class FontLibraryTest : public ::testing::Test {
protected:
    std::shared_ptr<platform::SdlContext> context_ = platform::SdlContext::Acquire();
    std::ostringstream log_;
    FontLibrary fonts_{log_};
};

TEST_F(FontLibraryTest, EmptyNameIsDejaVuSans) {
    FontLibrary::Face* face = fonts_.Resolve("");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->family, "DejaVu Sans");
    // The same pointer, not just the same family: a face is kept and shared between the empty name
    // and the full one.
    EXPECT_EQ(fonts_.Resolve("DejaVu Sans"), face);
    EXPECT_EQ(log_.str(), "");
}

TEST_F(FontLibraryTest, FamilyNamesAreFoundWhateverTheirCase) {
    FontLibrary::Face* face = fonts_.Resolve("wenquanyi micro hei");
    ASSERT_NE(face, nullptr);
    // The face reports the font's own spelling, not the one asked for. The empty log shows that
    // this was a real match and no fallback.
    EXPECT_EQ(face->family, "WenQuanYi Micro Hei");
    EXPECT_EQ(log_.str(), "");
}

TEST_F(FontLibraryTest, MissingFamilyFallsBackWithOneMessage) {
    FontLibrary::Face* face = fonts_.FaceFor("Tessilo No Such Font", "Score");
    ASSERT_NE(face, nullptr);
    // Which font steps in is left open; only the missing name must not be passed off as found.
    EXPECT_NE(face->family, "Tessilo No Such Font");
    fonts_.FaceFor("Tessilo No Such Font", "Lines");
    // Three requests through two methods with different texts, yet the message must appear only
    // once for the family.
    fonts_.Resolve("Tessilo No Such Font");
    EXPECT_EQ(Count(log_.str(), "\"Tessilo No Such Font\" is not installed"), 1) << log_.str();
    EXPECT_EQ(Count(log_.str(), "\n"), 1) << log_.str();
}

TEST_F(FontLibraryTest, ChineseTextsGetAFontThatHasTheirCharacters) {
    struct Case {
        const char* family;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"DejaVu Sans", "Tessilo", "DejaVu Sans"},
        {"DejaVu Sans", "方块 消除", "WenQuanYi Micro Hei"},
        {"", "下一個", "WenQuanYi Micro Hei"},
        {"WenQuanYi Micro Hei", "Score 分数", "WenQuanYi Micro Hei"},
        {"WenQuanYi Micro Hei", "Hold", "WenQuanYi Micro Hei"},
    };
    for (const Case& c : cases) {
        FontLibrary::Face* face = fonts_.FaceFor(c.family, c.text);
        ASSERT_NE(face, nullptr) << c.text;
        EXPECT_EQ(face->family, c.want) << c.family << " / " << c.text;
        for (char32_t ch : FontLibrary::DecodeUtf8(c.text)) {
            // Skips the space in the mixed texts and checks every visible character against the
            // chosen face.
            if (ch > ' ') {
                EXPECT_TRUE(TTF_GlyphIsProvided32(face->font, ch)) << c.text;
            }
        }
    }
    EXPECT_EQ(log_.str(), "");  // falling back for characters is no error
}

TEST_F(FontLibraryTest, MissingFamilyWithChineseTextStillFindsChinese) {
    FontLibrary::Face* face = fonts_.FaceFor("Tessilo No Such Font", "消除");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->family, "WenQuanYi Micro Hei");
    // Two fallbacks happen here, one for the family and one for the characters, but only the first
    // is reported.
    EXPECT_EQ(Count(log_.str(), "is not installed"), 1);
}

TEST_F(FontLibraryTest, LineHeightIsCloseToTheAskedPixels) {
    for (const char* family : {"DejaVu Sans", "WenQuanYi Micro Hei"}) {
        FontLibrary::Face* face = fonts_.Resolve(family);
        ASSERT_NE(face, nullptr);
        for (int pixels : {8, 20, 64, 200}) {
            FontLibrary::SetLineHeight(*face, pixels);
            // Integer division makes the allowance grow in steps: 1 pixel at 8, 2 at 20, 4 at 64
            // and 11 at 200.
            EXPECT_NEAR(TTF_FontHeight(face->font), pixels, 1 + pixels / 20) << family;
        }
    }
}

TEST(FontLibraryUtf8, Decodes) {
    struct Case {
        std::string text;
        std::vector<char32_t> want;
    };
    // Each byte that does not fit gives one U+FFFD and decoding goes on with the next byte, so the
    // A after a bad byte survives. The literals are split before the A because it is a hex digit
    // and would otherwise become part of the escape.
    const Case cases[] = {
        {"", {}},
        {"Ab", {'A', 'b'}},
        {"é", {0xe9}},
        {"方块", {0x65b9, 0x5757}},
        {"\xf0\x9f\x98\x80", {0x1f600}},
        {"\xe6\x96", {0xfffd, 0xfffd}},  // cut short
        {"\xff"
         "A",
         {0xfffd, 'A'}},  // never a lead byte
        {"\xc3"
         "A",
         {0xfffd, 'A'}},  // lead byte without its follower
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontLibrary::DecodeUtf8(c.text), c.want) << c.text;
}

}  // namespace
