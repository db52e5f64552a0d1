/*
 * Checks when TextureCache uploads a picture from a TextureLibrary and when it gives null instead.
 * Pictures go in by name with Add and come out as SDL textures with Get. The count from uploads()
 * tells a reused texture from a new upload, and the log shows what was reported.
 */
#include "platform/sdl/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/SurfaceRenderer.h"

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    platform_test::SurfaceRenderer renderer_;
    std::ostringstream log_;
    platform::TextureCache cache_{renderer_.get(), log_};
    engine::TextureLibrary library_;
};

TEST_F(TextureCacheTest, UploadsOnceAndAgainWhenTheVersionChanges) {
    library_.Add("Cell", engine::Image(4, 4, 0xff0000ffu));
    SDL_Texture* first = cache_.Get(library_, "Cell");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache_.Get(library_, "Cell"), first);
    EXPECT_EQ(cache_.uploads(), 1);
    // Adding under a name already in use replaces the picture, and the next Get has to notice that
    // although the name and size are the same.
    library_.Add("Cell", engine::Image(4, 4, 0xff00ff00u));
    EXPECT_NE(cache_.Get(library_, "Cell"), nullptr);
    EXPECT_EQ(cache_.uploads(), 2);
    library_.Add("Cell", engine::Image(8, 2, 0xff00ff00u));  // a new size
    SDL_Texture* resized = cache_.Get(library_, "Cell");
    ASSERT_NE(resized, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(resized, nullptr, nullptr, &w, &h);
    // An 8 by 2 picture enlarged to 32 by 8, for example, gives 32 * 2 = 8 * 8 = 64.
    EXPECT_EQ(w * 2, h * 8);  // enlarged for the software renderer, in proportion
    EXPECT_EQ(cache_.uploads(), 3);
    EXPECT_EQ(log_.str(), "");
}

TEST_F(TextureCacheTest, UnknownNameIsReportedOnce) {
    EXPECT_EQ(cache_.Get(library_, "NoSuchPicture"), nullptr);
    EXPECT_EQ(cache_.Get(library_, "NoSuchPicture"), nullptr);
    EXPECT_EQ(log_.str(),
              "tessilo: there is no texture \"NoSuchPicture\"; its sprites are drawn in their "
              "plain colour\n");
}

TEST_F(TextureCacheTest, EmptyOrShortPictureDrawsPlain) {
    library_.Add("Empty", engine::Image());
    engine::Image broken(4, 4);
    // A 4 by 4 picture needs 16 pixels; with 3 left, an upload would read past their end.
    broken.pixels.resize(3);
    library_.Add("Broken", broken);
    EXPECT_EQ(cache_.Get(library_, "Empty"), nullptr);
    EXPECT_EQ(cache_.Get(library_, "Broken"), nullptr);
    EXPECT_EQ(cache_.uploads(), 0);
}

}  // namespace
