// Steady frames allocate nothing on the heap: a single game as it goes (a block falling, the
// player idle), stepped headless and drawn in the real window, after a warm-up in which every
// list has grown to its size. Counted with the app tests' counting operator new.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "app/RegisterScenes.h"
#include "app/support/CountingAllocator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "platform/TestDisplay.h"
#include "platform/sdl/SdlWindow.h"

namespace {

constexpr int kWarmUpFrames = 300;
constexpr int kCountedFrames = 300;

std::unique_ptr<engine::Engine> GameEngine(std::ostream& log) {
    engine::Engine::Options options;
    options.seed = 7;
    options.diagnostics = &log;
    options.store = std::make_unique<engine::MemoryStore>();
    auto engine = std::make_unique<engine::Engine>(std::move(options));
    engine->localization().Load(engine::FindAssetsFolder() / "lang");
    RegisterScenes(*engine);
    return engine;
}

TEST(FrameAllocation, TheCounterSeesEveryAllocation) {
    app_test::CountingAllocator::Start();
    auto one = std::make_unique<int>(1);
    std::vector<int> grown(100);
    EXPECT_EQ(app_test::CountingAllocator::Stop(), 2u);
}

TEST(FrameAllocation, AHeadlessSingleGameStepsWithoutAllocating) {
    std::ostringstream log;
    auto engine = GameEngine(log);
    ASSERT_TRUE(engine->LoadSceneNow("ClassicMode"));
    engine->StepFrames(kWarmUpFrames);
    app_test::CountingAllocator::Start();
    engine->StepFrames(kCountedFrames);
    EXPECT_EQ(app_test::CountingAllocator::Stop(), 0u);
    EXPECT_EQ(log.str(), "");
}

TEST(FrameAllocation, ASingleGameInTheWindowDrawsWithoutAllocating) {
    REQUIRE_TEST_DISPLAY();
    std::ostringstream log;
    auto engine = GameEngine(log);
    platform::SdlWindow::Options options;
    options.softwareRenderer = true;
    options.paced = false;
    platform::SdlWindow window(*engine, options);
    ASSERT_TRUE(engine->LoadSceneNow("ClassicMode"));
    for (int i = 0; i < kWarmUpFrames; ++i)
        ASSERT_TRUE(window.RunFrame());
    app_test::CountingAllocator::Start();
    for (int i = 0; i < kCountedFrames; ++i)
        window.RunFrame();
    EXPECT_EQ(app_test::CountingAllocator::Stop(), 0u);
    EXPECT_EQ(log.str(), "");
}

}  // namespace
