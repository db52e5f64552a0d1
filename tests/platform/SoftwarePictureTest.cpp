// Pictures drawn without a window: the engine's frame through SDL's software renderer.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "platform/sdl/SoftwarePicture.h"

namespace {

TEST(SoftwarePicture, DrawsTheFrameAtTheScreensSizeWithoutADisplay) {
    engine::Engine::Options options;
    options.seed = 1;
    options.store = std::make_unique<engine::MemoryStore>();
    engine::Engine engine(std::move(options));
    engine.screen() = {200, 100, {0, 0, 200, 100}};
    // One unit a pixel, origin at the bottom left.
    engine::Node& cameraNode = engine.CreateNode("Camera");
    cameraNode.localPosition = {100, 50, -10};
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.orthographicSize = 50;
    camera.clearBackground = true;
    camera.background = {0, 0, 1, 1};
    engine::Node& quad = engine.CreateNode("Red");
    quad.localPosition = {150, 75, 0};
    engine::Sprite& sprite = quad.sprite.emplace();
    sprite.size = {20, 20};
    sprite.color = {1, 0, 0, 1};
    engine::Node& label = engine.CreateNode("Label");
    label.localPosition = {50, 50, 0};
    engine::Text& text = label.text.emplace();
    text.text = "League";
    text.size = 20;
    text.color = {1, 1, 1, 1};

    std::ostringstream errors;
    const auto picture = platform::SoftwarePicture::Draw(engine, errors);
    ASSERT_TRUE(picture) << errors.str();
    EXPECT_EQ(picture->width, 200);
    EXPECT_EQ(picture->height, 100);
    EXPECT_EQ(picture->at(5, 5), engine::PackRGBA({0, 0, 1, 1}));
    // The quad's centre is 25 pixels from the top, 150 from the left.
    EXPECT_EQ(picture->at(150, 25), engine::PackRGBA({1, 0, 0, 1}));
    EXPECT_EQ(picture->at(150, 75), engine::PackRGBA({0, 0, 1, 1}));
    // The text is drawn in white letters somewhere about its place.
    int white = 0;
    for (int y = 40; y < 60; ++y) {
        for (int x = 20; x < 80; ++x)
            white += (picture->at(x, y) & 0xffffff) == 0xffffff;
    }
    EXPECT_GT(white, 20);
}

}  // namespace
