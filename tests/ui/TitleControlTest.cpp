/*
 * Checks that SelectTitle turns on the picture at the given index and leaves the others as they
 * are, so pictures shown earlier stay visible.
 */
#include "ui/TitleControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

TEST(TitleControl, ShowsThePictureAtTheIndexAndHidesNone) {
    engine::Engine::Options o;
    o.seed = 1;
    o.store = std::make_unique<engine::MemoryStore>();
    engine::Engine engine(std::move(o));
    auto& control = engine.CreateNode("Titles").AddComponent<TitleControl>();
    for (const char* name : {"A", "B", "C"}) {
        engine::Node& title = engine.CreateNode(name, &control.node());
        // All start hidden, so an active title can only come from SelectTitle.
        title.SetActive(false);
        control.titles.push_back(&title);
    }
    control.SelectTitle(1);
    EXPECT_FALSE(control.titles[0]->activeSelf());
    EXPECT_TRUE(control.titles[1]->activeSelf());
    control.SelectTitle(2);
    EXPECT_TRUE(control.titles[1]->activeSelf());  // left as it was
    EXPECT_TRUE(control.titles[2]->activeSelf());
    // Outside the list nothing happens.
    control.SelectTitle(3);
    // The valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside.
    control.SelectTitle(-1);
    EXPECT_FALSE(control.titles[0]->activeSelf());
}

}  // namespace
