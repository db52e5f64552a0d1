// The store picture makers: the screen type from the screen's size, the names of the pictures
// and the counters kept in the store.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "support/RecordingCaptureService.h"
#include "tools/ScreenCapture.h"
#include "tools/ScreenType.h"

namespace {

using tools_test::RecordingCaptureService;

// One screen size with the results expected for it: key is the full name the counter is stored
// under, firstFile the name of picture number 0.
struct TypeCase {
    int width, height;
    ScreenType type;
    const char* key;
    const char* firstFile;
};

class ScreenCaptureTest : public ::testing::Test {
protected:
    // Member order matters here. MakeOptions runs while engine_ is being built and uses log_ and
    // store_, so both are declared before it; a store_ declared later would be reset to null by
    // its own initialiser. The service is registered in the body, when service_ exists.
    ScreenCaptureTest() : engine_(MakeOptions()) { engine_.SetShared<CaptureService>(&service_); }
    // Members die in reverse order, service_ before engine_, so the engine must let go of the
    // pointer first.
    ~ScreenCaptureTest() override { engine_.SetShared<CaptureService>(nullptr); }

    engine::Engine::Options MakeOptions() {
        engine::Engine::Options options;
        options.diagnostics = &log_;
        auto store = std::make_unique<engine::MemoryStore>();
        // The engine takes ownership of the store below; this plain pointer is kept so that tests
        // can read and preset counters, and it is good for as long as engine_ lives.
        store_ = store.get();
        options.store = std::move(store);
        return options;
    }

    // The screen size is set before the component is added and the frame is run, because the
    // component picks its type and counter from that size. A stored count must be preset before
    // this call too.
    ScreenCapture& Start(int width, int height) {
        engine_.screen() = {width, height, {0, 0, float(width), float(height)}};
        node_ = &engine_.CreateNode("Capture");
        ScreenCapture& capture = node_->AddComponent<ScreenCapture>();
        engine_.Step();
        return capture;
    }
    // The key is just queued at first; the frame that follows lets the component react, so results
    // can be checked on return.
    void Press(engine::Key key) {
        engine_.inputQueue().PressKey(key);
        engine_.Step();
    }

    std::ostringstream log_;
    engine::MemoryStore* store_ = nullptr;
    engine::Engine engine_;
    RecordingCaptureService service_;
    engine::Node* node_ = nullptr;
};

TEST(ScreenTypeTest, TheScreenSizeTellsTheType) {
    // Sizes are tried in both orientations for two of the phones. The 7 x 7 row shows that being
    // square is enough for Icon, whatever the size.
    const TypeCase cases[] = {
        {2208, 1242, ScreenType::iPhone6Plus, "ScreenCapture-iPhone6Plus", "i6+0.png"},
        {1242, 2208, ScreenType::iPhone6Plus, "ScreenCapture-iPhone6Plus", "i6+0.png"},
        {1024, 1024, ScreenType::Icon, "ScreenCapture-Icon", "Icon-0.png"},
        {960, 640, ScreenType::iPhone4, "ScreenCapture-iPhone4", "i4-0.png"},
        {640, 960, ScreenType::iPhone4, "ScreenCapture-iPhone4", "i4-0.png"},
        {2688, 1242, ScreenType::iPhoneX, "ScreenCapture-iPhoneX", "iX-0.png"},
        {2048, 2732, ScreenType::iPadPro, "ScreenCapture-iPadPro", "iPad-0.png"},
        {1920, 1080, ScreenType::mac, "ScreenCapture-mac", "iMac-0.png"},
        // A wide screen goes by its width only: 960 high is not an iPhone 4 there.
        {1280, 960, ScreenType::mac, "ScreenCapture-mac", "iMac-0.png"},
        {7, 7, ScreenType::Icon, "ScreenCapture-Icon", "Icon-0.png"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(ScreenTypeFor(c.width, c.height), c.type);
        EXPECT_EQ("ScreenCapture-" + std::string(ScreenTypeName(c.type)), c.key);
        EXPECT_EQ(std::string(ScreenTypePrefix(c.type)) + "0.png", c.firstFile);
    }
    // The numeric values are pinned as well, so reordering the enum or inserting an entry before
    // these would fail here.
    EXPECT_EQ(int(ScreenType::iPhone4), 1);
    EXPECT_EQ(int(ScreenType::mac), 6);
}

TEST_F(ScreenCaptureTest, TheTypeIsIPhone6PlusUntilTheFirstCheck) {
    engine::Node& node = engine_.CreateNode("Capture");
    // No frame is run, so this reads the value the component is created with, not one worked out
    // from the screen.
    EXPECT_EQ(node.AddComponent<ScreenCapture>().type, ScreenType::iPhone6Plus);
}

TEST_F(ScreenCaptureTest, AnIPhone6PlusScreenNumbersItsPicturesUnderItsKey) {
    ScreenCapture& capture = Start(2208, 1242);
    EXPECT_EQ(capture.type, ScreenType::iPhone6Plus);
    EXPECT_EQ(capture.filename, "ScreenCapture-iPhone6Plus");
    Press(engine::Key::C);
    Press(engine::Key::C);
    Press(engine::Key::C);
    EXPECT_EQ(service_.screens, (std::vector<std::string>{"i6+0.png", "i6+1.png", "i6+2.png"}));
    EXPECT_EQ(capture.resoluation.x, 2208.0f);
    EXPECT_EQ(capture.resoluation.y, 1242.0f);
    engine_.Destroy(*node_);
    // Taken before the frame that removes the node, so that the last check proves the store was
    // saved on removal and not merely changed in memory. The stored 3 is the next free number
    // after pictures 0 to 2.
    const int saves = store_->saveCount();
    engine_.Step();
    EXPECT_EQ(store_->GetInt("ScreenCapture-iPhone6Plus"), 3);
    EXPECT_GT(store_->saveCount(), saves);
}

TEST_F(ScreenCaptureTest, AnIconScreenContinuesFromTheStoredCount) {
    store_->SetInt("ScreenCapture-Icon", 4);
    ScreenCapture& capture = Start(1024, 1024);
    EXPECT_EQ(capture.type, ScreenType::Icon);
    Press(engine::Key::C);
    Press(engine::Key::C);
    EXPECT_EQ(service_.screens, (std::vector<std::string>{"Icon-4.png", "Icon-5.png"}));
    // Pictures 4 and 5 move the count from 4 to 6, and SaveCount writes it without waiting for the
    // component to be removed. The iPhone6Plus key, the type held before the first check, must
    // stay untouched.
    capture.SaveCount();
    EXPECT_EQ(store_->GetInt("ScreenCapture-Icon"), 6);
    EXPECT_EQ(store_->GetInt("ScreenCapture-iPhone6Plus"), 0);
}

TEST_F(ScreenCaptureTest, ANegativeStoredCountStartsAtZero) {
    // A negative count would otherwise end up in the file name, as in iMac--5.png.
    store_->SetInt("ScreenCapture-mac", -5);
    Start(1920, 1080);
    Press(engine::Key::C);
    EXPECT_EQ(service_.screens, (std::vector<std::string>{"iMac-0.png"}));
}

TEST_F(ScreenCaptureTest, QRestartsTheNumbering) {
    store_->SetInt("ScreenCapture-iPhone6Plus", 2);
    ScreenCapture& capture = Start(2208, 1242);
    // Starting from the stored 2, C takes i6+2 and leaves 3, Q sets 0, and the next C takes i6+0
    // and leaves 1, which is what SaveCount stores.
    Press(engine::Key::C);
    Press(engine::Key::Q);
    EXPECT_EQ(capture.count, 0);
    EXPECT_NE(log_.str().find("Reset Count"), std::string::npos) << log_.str();
    Press(engine::Key::C);
    EXPECT_EQ(service_.screens, (std::vector<std::string>{"i6+2.png", "i6+0.png"}));
    capture.SaveCount();
    EXPECT_EQ(store_->GetInt("ScreenCapture-iPhone6Plus"), 1);
}

TEST_F(ScreenCaptureTest, OnlyOneInstanceIsActive) {
    ScreenCapture& first = Start(2208, 1242);
    EXPECT_EQ(ScreenCapture::share(engine_), &first);
    engine::Node& other = engine_.CreateNode("Other");
    // The returned reference is not kept, since the second component is gone after the next frame.
    // One press must then give one picture, not two.
    other.AddComponent<ScreenCapture>();
    engine_.Step();
    EXPECT_EQ(other.GetComponent<ScreenCapture>(), nullptr);  // removed at once
    Press(engine::Key::C);
    EXPECT_EQ(service_.screens.size(), 1u);
    // Once the active one is gone, a new one may take its place.
    engine_.Destroy(*node_);
    engine_.Step();
    EXPECT_EQ(ScreenCapture::share(engine_), nullptr);
    ScreenCapture& next = Start(2208, 1242);
    EXPECT_EQ(ScreenCapture::share(engine_), &next);
    // The first instance took one picture and stored 1 when it was removed; its successor carries
    // on from there.
    EXPECT_EQ(next.count, 1);
}

TEST_F(ScreenCaptureTest, WithoutTheWindowItSaysSoAndStillCounts) {
    // The service is withdrawn before the component starts. The press then logs the picture as not
    // written, yet the number is used up and the count goes to 1.
    engine_.SetShared<CaptureService>(nullptr);
    ScreenCapture& capture = Start(2208, 1242);
    Press(engine::Key::C);
    EXPECT_NE(log_.str().find("i6+0.png not written"), std::string::npos) << log_.str();
    EXPECT_EQ(capture.count, 1);
}

}  // namespace
