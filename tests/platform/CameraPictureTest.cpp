// One camera drawn alone into a picture, over the background asked for, under X with the
// software renderer; and the developer's transparent capture made from two such pictures.
#include "platform/sdl/CameraPicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/TestDisplay.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "tools/CaptureService.h"
#include "tools/TransparentCapture.h"

namespace {

using engine::Color;
using engine::Vec3;

// Plain int channels print as numbers in a failure message, where byte channels would come out as
// characters.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

std::ostream& operator<<(std::ostream& out, Rgba c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Red sits in the lowest byte and alpha in the highest, so 0xff0000ff unpacks to (255, 0, 0, 255).
// The last shift needs no mask because the value is unsigned and 32 bits wide.
Rgba Unpack(std::uint32_t p) {
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
}

// The tolerance is inclusive and applies to each channel alone. It absorbs rounding: 0.9 of 255 is
// 229.5, which may land on 229 or 230.
bool Near(Rgba x, Rgba y, int tolerance = 3) {
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance &&
           std::abs(x.b - y.b) <= tolerance && std::abs(x.a - y.a) <= tolerance;
}

// The service the program lends the tools, made of the platform's capture alone.
class WindowCapture final : public CaptureService {
public:
    explicit WindowCapture(platform::SdlWindow& window) : window_(window) {}
    bool SaveScreen(const std::filesystem::path& file) override {
        return window_.SaveScreenshot(file);
    }
    std::optional<engine::Image> RenderCamera(engine::Camera& camera, Color background) override {
        return platform::CameraPicture::Render(window_.renderer(), window_.engine(), camera,
                                               background);
    }
    bool SavePng(const engine::Image& image, const std::filesystem::path& file) override {
        return platform::CameraPicture::SavePng(image, file, window_.engine().diagnostics());
    }

private:
    platform::SdlWindow& window_;
};

// Two cameras share one screen. The first looks at layer 0 around the origin, the second at layer
// 3 a thousand units away, so a quad turning up in the wrong picture shows that the wrong camera
// drew.
class CameraPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_TEST_DISPLAY();
        engine::Engine::Options options;
        options.seed = 1;
        // The engine gets a pointer to the stream, so log_ is declared before engine_ and is
        // destroyed after it. Messages written through the engine's diagnostics can then be read
        // back from log_.
        options.diagnostics = &log_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        platform::SdlWindow::Options o;
        o.width = 320;
        o.height = 240;
        o.softwareRenderer = true;
        o.paced = false;
        o.hidden = true;
        window_ = std::make_unique<platform::SdlWindow>(*engine_, o);

        engine::Node& cameraNode = engine_->CreateNode("Camera");
        cameraNode.localPosition = {0, 0, -10};
        camera_ = &cameraNode.AddComponent<engine::Camera>();
        // Bit 0 stands for layer 0, where both of this camera's quads lie.
        camera_->cullingMask = 1u;
        camera_->clearBackground = true;
        // A colour that is neither black nor white, so a picture that kept the camera's own
        // background would fail the checks on the empty point.
        camera_->background = {0.1f, 0.2f, 0.9f, 1};
        Quad("Opaque", {-2, 0, 0}, {0.9f, 0.1f, 0.2f, 1}, 0);
        Quad("Half", {2, 0, 0}, {1, 1, 1, 0.5f}, 0);
        // A second camera over the whole screen, showing a quad of its own.
        engine::Node& otherNode = engine_->CreateNode("Other");
        // The same x as its quad, which puts that quad in the middle of the screen, over the gap
        // between the first camera's two quads.
        otherNode.localPosition = {1000, 0, -10};
        other_ = &otherNode.AddComponent<engine::Camera>();
        other_->depth = 5;
        other_->cullingMask = 1u << 3;
        Quad("OtherQuad", {1000, 0, 0}, {0, 1, 0, 1}, 3);
        // Frames have to be drawn before a test can read the screen. A fatal failure in SetUp
        // keeps the test body from running on a half-built scene.
        ASSERT_EQ(window_->Run(2), 2);
    }

    // The sprite gets no texture, so its pixels show the plain colour. Quads 1.5 wide at x -2 and
    // 2 leave the world origin uncovered.
    void Quad(const char* name, Vec3 position, Color color, int layer) {
        engine::Node& node = engine_->CreateNode(name);
        node.localPosition = position;
        node.layer = layer;
        engine::Sprite& sprite = node.sprite.emplace();
        sprite.color = color;
        sprite.size = {1.5f, 1.5f};
    }

    // Reads the pixel under a world point, which must lie inside the picture. The point is
    // projected by the first camera, whichever camera drew the image. Screen y runs up and image
    // rows run down: in a picture 240 high, y = 120.0 is row 240 - 1 - 120 = 119.
    Rgba At(const engine::Image& image, Vec3 world) const {
        const Vec3 p = camera_->WorldToScreenPoint(world);
        const int x = int(std::floor(p.x)), y = image.height - 1 - int(std::floor(p.y));
        return Unpack(image.at(x, y));
    }

    std::ostringstream log_;
    std::unique_ptr<engine::Engine> engine_;
    // Declared after engine_, which it refers to, so the window is destroyed first.
    std::unique_ptr<platform::SdlWindow> window_;
    engine::Camera* camera_ = nullptr;
    engine::Camera* other_ = nullptr;
    // Sample points: the two quad centres, and a spot 3 up, well clear of the quads, which reach
    // only 0.75 from their centres.
    const Vec3 opaque_{-2, 0, 0}, half_{2, 0, 0}, empty_{0, 3, 0};
};

TEST_F(CameraPictureTest, DrawsOnlyThatCameraOverTheBackgroundAskedFor) {
    const std::optional<engine::Image> frame = window_->ReadPixels();
    ASSERT_TRUE(frame);
    // On screen the other camera's quad covers the middle.
    EXPECT_TRUE(Near(At(*frame, {0, 0, 0}), {0, 255, 0, 255})) << At(*frame, {0, 0, 0});

    const std::optional<engine::Image> black =
        platform::CameraPicture::Render(window_->renderer(), *engine_, *camera_, {0, 0, 0, 1});
    ASSERT_TRUE(black);
    EXPECT_EQ(black->width, 320);
    EXPECT_EQ(black->height, 240);
    EXPECT_TRUE(Near(At(*black, empty_), {0, 0, 0, 255})) << At(*black, empty_);
    // The same point was green on the screen, so black here shows the second camera was left out.
    EXPECT_TRUE(Near(At(*black, {0, 0, 0}), {0, 0, 0, 255})) << "the other camera drew";
    // The quad's colour times 255: 0.9 gives 229.5, 0.1 gives 25.5 and 0.2 gives 51.
    EXPECT_TRUE(Near(At(*black, opaque_), {230, 26, 51, 255})) << At(*black, opaque_);
    // Half of white plus half of black is about 128. Alpha stays 255 because the background under
    // the quad is opaque.
    EXPECT_TRUE(Near(At(*black, half_), {128, 128, 128, 255})) << At(*black, half_);

    const std::optional<engine::Image> white =
        platform::CameraPicture::Render(window_->renderer(), *engine_, *camera_, {1, 1, 1, 1});
    ASSERT_TRUE(white);
    EXPECT_TRUE(Near(At(*white, empty_), {255, 255, 255, 255})) << At(*white, empty_);
    // An opaque quad looks the same over black and over white; only where something shows through
    // do the two pictures differ.
    EXPECT_TRUE(Near(At(*white, opaque_), {230, 26, 51, 255})) << At(*white, opaque_);

    // Every camera is as it was, and so is the frame on the screen.
    EXPECT_TRUE(camera_->clearBackground);
    // Compared exactly, since the value has to be put back rather than worked out again.
    EXPECT_EQ(camera_->background.b, 0.9f);
    EXPECT_FALSE(other_->clearBackground);
    EXPECT_EQ(other_->cullingMask, 1u << 3);
    const std::optional<engine::Image> after = window_->ReadPixels();
    ASSERT_TRUE(after);
    // No tolerance here: both pictures were drawn between the two reads, and not one pixel on the
    // screen may have changed.
    EXPECT_EQ(after->pixels, frame->pixels);
}

TEST_F(CameraPictureTest, TheTransparentCaptureSeesThroughWhereNothingWasDrawn) {
    WindowCapture service(*window_);
    // For the half quad the two pictures hold about 128 over black and 255 over white. The
    // difference of 127 leaves an alpha of 255 - 127 = 128, and 128 divided by that alpha gives
    // back full white. Dividing by one half doubles a rounding error, hence the wider tolerance
    // for that point.
    const std::optional<engine::Image> picture = TransparentCapture::Capture(*camera_, service);
    ASSERT_TRUE(picture);
    // Black over black and white over white differ by the full 255, which leaves alpha 0. Only
    // alpha is checked, as the colour of a fully transparent pixel cannot be seen.
    EXPECT_EQ(At(*picture, empty_).a, 0);
    EXPECT_TRUE(Near(At(*picture, opaque_), {230, 26, 51, 255})) << At(*picture, opaque_);
    // Half white over black and white: alpha one half, the colour white.
    EXPECT_TRUE(Near(At(*picture, half_), {255, 255, 255, 128}, 4)) << At(*picture, half_);
    EXPECT_TRUE(camera_->clearBackground);
    EXPECT_EQ(camera_->background.r, 0.1f);

    // Written as PNG and read back unchanged, transparency and all.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tessilo-capture-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(service.SavePng(*picture, file)) << log_.str();
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader may choose another layout. This one has red in the lowest byte, as Unpack
    // expects, so whole pixels can be compared.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    engine::Image read(rgba->w, rgba->h);
    // Copied row by row because a surface's pitch is in bytes and may exceed the width times 4.
    // The target index counts pixels, the source offset bytes.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&read.pixels[std::size_t(y) * std::size_t(rgba->w)],
                    static_cast<const unsigned char*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    std::filesystem::remove(file);
    EXPECT_EQ(read.pixels, picture->pixels);
}

TEST_F(CameraPictureTest, ACameraSwitchedOffDrawsNothingAndIsLeftAsItWas) {
    // A camera that is off still yields a picture, filled with the background asked for, rather
    // than no picture.
    other_->SetEnabled(false);
    const std::optional<engine::Image> picture =
        platform::CameraPicture::Render(window_->renderer(), *engine_, *other_, {1, 1, 1, 1});
    ASSERT_TRUE(picture);
    EXPECT_TRUE(Near(At(*picture, opaque_), {255, 255, 255, 255})) << At(*picture, opaque_);
    // The middle is where this camera's green quad would be if it had drawn.
    EXPECT_TRUE(Near(At(*picture, {0, 0, 0}), {255, 255, 255, 255})) << At(*picture, {0, 0, 0});
    EXPECT_FALSE(other_->clearBackground);
    EXPECT_EQ(other_->background.r, 0.0f);
}

TEST_F(CameraPictureTest, AnEmptyPictureIsNotWritten) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tessilo-empty-" + std::to_string(getpid()) + ".png");
    // A default image has no pixels. The call reports failure, says why in the stream it is given,
    // and leaves no file behind.
    EXPECT_FALSE(platform::CameraPicture::SavePng(engine::Image(), file, log_));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(log_.str().find("empty picture"), std::string::npos);
}

}  // namespace
