/*
 * Checks that one frame after the component is created, one of its two layouts is active and the
 * other is not. The choice comes from the mouse's presence and the stored flag, both set before
 * that frame is stepped.
 */
#include "input/ControlKeySelect.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

namespace {

engine::Engine::Options Options() {
    engine::Engine::Options o;
    o.seed = 1;
    o.store = std::make_unique<engine::MemoryStore>();
    return o;
}

TEST(ControlKeySelectTest, ShowsExactlyTheChosenLayout) {
    struct Case {
        bool mousePresent;
        int storedUseSimpleControl;  // 0 = true, as the settings store encodes flags
        bool expectSimple;
    };
    const Case cases[] = {
        {false, 0, true},                      // the default: simple
        {false, 1, false},                     // the player chose the complex layout
        {true, 1, true},                       // a mouse: simple whatever the setting
        {true, 0, true},   {false, 7, false},  // any value but 0 reads as false
    };
    // A new engine and store for each case keep an earlier case's setting and nodes from reaching
    // the next.
    for (const Case& c : cases) {
        engine::Engine engine(Options());
        engine.store().SetInt("useSimpleControl", c.storedUseSimpleControl);
        engine::Node& node = engine.CreateNode("ControlKeys");
        auto& select = node.AddComponent<ControlKeySelect>();
        select.simple = &engine.CreateNode("Simple", &node);
        select.complex = &engine.CreateNode("Complex", &node);
        engine.inputQueue().SetMousePresent(c.mousePresent);
        engine.Step();
        EXPECT_EQ(select.simple->activeSelf(), c.expectSimple)
            << "mouse " << c.mousePresent << ", stored " << c.storedUseSimpleControl;
        // The second check, with the expectation reversed, catches both layouts showing at once or
        // neither.
        EXPECT_EQ(select.complex->activeSelf(), !c.expectSimple)
            << "mouse " << c.mousePresent << ", stored " << c.storedUseSimpleControl;
    }
}

TEST(ControlKeySelectTest, AMissingLayoutIsSkipped) {
    engine::Engine engine(Options());
    engine.store().SetInt("useSimpleControl", 1);
    // The complex layout stays null while the stored 1 selects it. The simple one must still be
    // hidden, and the null must not be followed.
    auto& select = engine.CreateNode("ControlKeys").AddComponent<ControlKeySelect>();
    select.simple = &engine.CreateNode("Simple");
    engine.Step();
    EXPECT_FALSE(select.simple->activeSelf());
}

}  // namespace
