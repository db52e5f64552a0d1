// The black-and-white method of the transparent capture: the combine step on made-up pairs of
// renders, and the camera capture driven by its keys with a stand-in renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "support/RecordingCaptureService.h"
#include "tools/CameraImage.h"
#include "tools/CameraSnapshot.h"
#include "tools/TransparentCapture.h"

namespace {

using tools_test::RecordingCaptureService;

// Red is the lowest byte and alpha the highest: Rgba(1, 2, 3, 4) is 0x04030201. The casts to
// unsigned come before the shifts, because an alpha of 255 shifted by 24 would not fit a signed
// int.
constexpr std::uint32_t Rgba(int r, int g, int b, int a = 255) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
           std::uint32_t(a) << 24;
}

// The reverse of Rgba for one channel: index 0 is red, 1 green, 2 blue, 3 alpha.
int Channel(std::uint32_t pixel, int index) {
    return int((pixel >> (8 * index)) & 0xffu);
}

// One pixel as rendered over black and over white, with the colour and alpha that must come out of
// the pair.
struct CombineCase {
    const char* what;
    std::uint32_t black, white;
    int r, g, b, a;  // expected, within one step of rounding
};

TEST(TransparentCaptureTest, CombineRecoversColourAndCoverage) {
    // A colour c with coverage a gives c * a over black and c * a + 255 * (1 - a) over white, so
    // the difference of the two is 255 * (1 - a). For half red, 255 - 128 = 127 gives alpha 255 -
    // 127 = 128, and red 128 / 128 is full, 255. For the dark blue, 102 - 0 gives alpha 153, which
    // is 0.6, and 60 / 0.6 = 100.
    const CombineCase cases[] = {
        {"nothing drawn", Rgba(0, 0, 0), Rgba(255, 255, 255), 0, 0, 0, 0},
        {"opaque red", Rgba(255, 0, 0), Rgba(255, 0, 0), 255, 0, 0, 255},
        {"opaque grey", Rgba(90, 90, 90), Rgba(90, 90, 90), 90, 90, 90, 255},
        // White at half coverage: 128 over black, all 255 over white.
        {"half white", Rgba(128, 128, 128), Rgba(255, 255, 255), 255, 255, 255, 128},
        // Red at half coverage: alpha from the red channels, the colour divided by it.
        {"half red", Rgba(128, 0, 0), Rgba(255, 127, 127), 255, 0, 0, 128},
        // Green at a quarter: no red over black, 191 red over white: alpha 1 - 191/255.
        {"quarter green", Rgba(0, 64, 0), Rgba(191, 255, 191), 0, 255, 0, 64},
        // Dark blue at 0.6: 0.6 * 100 = 60 over black.
        {"dark blue at 0.6", Rgba(0, 0, 60), Rgba(102, 102, 162), 0, 0, 100, 153},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Image black(1, 1, c.black), white(1, 1, c.white);
        const std::uint32_t p = TransparentCapture::Combine(black, white).at(0, 0);
        // The inputs are already rounded to whole steps, and dividing by the alpha carries that
        // rounding into the colour, so one step either way is accepted.
        EXPECT_NEAR(Channel(p, 0), c.r, 1);
        EXPECT_NEAR(Channel(p, 1), c.g, 1);
        EXPECT_NEAR(Channel(p, 2), c.b, 1);
        EXPECT_NEAR(Channel(p, 3), c.a, 1);
    }
}

TEST(TransparentCaptureTest, CombineKeepsSizeAndWorksPixelByPixel) {
    engine::Image black(3, 2, Rgba(0, 0, 0)), white(3, 2, Rgba(255, 255, 255));
    // The same colour in both renders means that no background shows through, so this pixel must
    // come out opaque and unchanged.
    black.at(2, 1) = white.at(2, 1) = Rgba(10, 20, 30);
    // A transparent black pixel of the black render is left as the white render has it.
    black.at(0, 1) = 0;
    // An unusual value with its own alpha, so that any calculation on this pixel would show in the
    // result.
    white.at(0, 1) = Rgba(1, 2, 3, 4);
    const engine::Image result = TransparentCapture::Combine(black, white);
    ASSERT_EQ(result.width, 3);
    ASSERT_EQ(result.height, 2);
    EXPECT_EQ(result.at(2, 1), Rgba(10, 20, 30));
    EXPECT_EQ(result.at(0, 1), Rgba(1, 2, 3, 4));
    // Black over black and white over white means nothing was drawn; the colour must be zero as
    // well as the alpha.
    EXPECT_EQ(result.at(1, 0), 0u);
}

class CameraCaptureTest : public ::testing::Test {
protected:
    CameraCaptureTest() : engine_(MakeOptions()) {
        engine_.SetShared<CaptureService>(&service_);
        cameraNode_ = &engine_.CreateNode("Main Camera");
        camera_ = &cameraNode_->AddComponent<engine::Camera>();
        // Neither black nor white, so a capture that failed to put the camera's own background
        // back would be noticed.
        camera_->background = {0.2f, 0.3f, 0.4f, 1};
        // One opaque pixel and one empty one, whatever the background.
        service_.draw = [](engine::Color background) {
            engine::Image image(2, 1, engine::PackRGBA(background));
            image.at(0, 0) = Rgba(200, 40, 10);
            return image;
        };
    }
    // service_ is declared after engine_ and destroyed before it, so the engine's pointer is
    // cleared while both still exist.
    ~CameraCaptureTest() override { engine_.SetShared<CaptureService>(nullptr); }

    engine::Engine::Options MakeOptions() {
        engine::Engine::Options options;
        options.diagnostics = &log_;
        auto store = std::make_unique<engine::MemoryStore>();
        store_ = store.get();
        options.store = std::move(store);
        return options;
    }
    void Press(engine::Key key) {
        engine_.inputQueue().PressKey(key);
        engine_.Step();
    }

    // log_ and store_ stand before engine_ because MakeOptions uses them while the engine is being
    // built.
    std::ostringstream log_;
    engine::MemoryStore* store_ = nullptr;
    engine::Engine engine_;
    RecordingCaptureService service_;
    engine::Node* cameraNode_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

TEST_F(CameraCaptureTest, SDrawsTheCameraOverBlackThenWhiteAndSavesTheTransparentPicture) {
    // Set before the component is added, since it has read its count by the time AddComponent
    // returns; no frame runs in between.
    store_->SetInt("Capture-", 3);
    auto& snapshot = cameraNode_->AddComponent<CameraSnapshot>();
    EXPECT_EQ(snapshot.filename, "Capture-");
    EXPECT_EQ(snapshot.count, 3);
    Press(engine::Key::S);
    ASSERT_EQ(service_.renders.size(), 2u);
    // Black must come first: Combine takes the two renders by position. The service notes the
    // camera's settings at the time of the call, which shows that the camera itself was switched
    // to clearing with the same background.
    EXPECT_EQ(service_.renders[0].background.r, 0.0f);
    EXPECT_EQ(service_.renders[1].background.r, 1.0f);
    EXPECT_TRUE(service_.renders[0].cameraClears);
    EXPECT_EQ(service_.renders[1].cameraBackground.g, 1.0f);
    // The camera is as it was.
    EXPECT_FALSE(camera_->clearBackground);
    EXPECT_EQ(camera_->background.g, 0.3f);
    ASSERT_EQ(service_.saved.size(), 1u);
    EXPECT_EQ(service_.saved[0].first, "Capture-3.png");
    const engine::Image& picture = service_.saved[0].second;
    EXPECT_EQ(picture.at(0, 0), Rgba(200, 40, 10));
    // Just the alpha is checked, as the colour of a fully transparent pixel cannot be seen.
    EXPECT_EQ(Channel(picture.at(1, 0), 3), 0);
    EXPECT_EQ(snapshot.count, 4);
}

TEST_F(CameraCaptureTest, TheCaptureWaitsForTheEndOfTheFrame) {
    auto& image = cameraNode_->AddComponent<CameraImage>();
    // Lets the component start in a frame of its own, so that the next one holds nothing but the
    // capture.
    engine_.Step();
    // Started by hand in the middle of a frame's work, it has not drawn yet.
    image.SaveCameraView();
    EXPECT_TRUE(service_.renders.empty());
    engine_.Step();
    EXPECT_EQ(service_.saved.size(), 1u);
    EXPECT_EQ(service_.saved[0].first, "Capture-0.png");
}

TEST_F(CameraCaptureTest, QRestartsTheNumberingAndTheCountIsStoredAtTheEnd) {
    auto& snapshot = cameraNode_->AddComponent<CameraSnapshot>();
    Press(engine::Key::S);
    Press(engine::Key::S);
    Press(engine::Key::Q);
    EXPECT_NE(log_.str().find("Reset Count"), std::string::npos);
    Press(engine::Key::S);
    ASSERT_EQ(service_.saved.size(), 3u);
    EXPECT_EQ(service_.saved[0].first, "Capture-0.png");
    EXPECT_EQ(service_.saved[1].first, "Capture-1.png");
    // The third picture has the name of the first again, because Q set the number back to 0; the
    // count then stands at 1, and that is what gets stored.
    EXPECT_EQ(service_.saved[2].first, "Capture-0.png");
    EXPECT_EQ(snapshot.count, 1);
    // Compared after the node is removed, to show that the store was saved and not just given the
    // new value.
    const int saves = store_->saveCount();
    engine_.Destroy(*cameraNode_);
    engine_.Step();
    EXPECT_EQ(store_->GetInt("Capture-"), 1);
    EXPECT_GT(store_->saveCount(), saves);
}

TEST_F(CameraCaptureTest, AFailedRenderWritesNothingAndSaysSo) {
    // The service still notes the render but returns no image, so the capture stops before saving.
    // The camera must get its settings back on this path too.
    service_.failRenders = true;
    cameraNode_->AddComponent<CameraSnapshot>();
    Press(engine::Key::S);
    EXPECT_TRUE(service_.saved.empty());
    EXPECT_NE(log_.str().find("Capture-0.png not written"), std::string::npos) << log_.str();
    EXPECT_FALSE(camera_->clearBackground);
}

TEST_F(CameraCaptureTest, WithoutACameraOnItsNodeNothingIsDrawn) {
    // The fixture's camera sits on another node and must not be used in place of the missing one.
    engine::Node& bare = engine_.CreateNode("Bare");
    bare.AddComponent<CameraSnapshot>();
    Press(engine::Key::S);
    EXPECT_TRUE(service_.renders.empty());
    EXPECT_NE(log_.str().find("a camera on its node"), std::string::npos) << log_.str();
}

}  // namespace
