/*
 * Checks when UIShift replaces the pixel offset of the ScreenAnchor on its node, and that a node
 * without an anchor keeps its position.
 */
#include "ui/UIShift.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "ui/ScreenAnchor.h"

namespace {

TEST(UIShiftTest, ShiftsTheAnchorOnlyAboveACutBottomEdgeOrForATest) {
    struct Case {
        float safeBottom;
        bool isTest;
        bool shifted;
    };
    const Case cases[] = {{0, false, false}, {48, false, true}, {0, true, true}, {48, true, true}};
    for (const Case& c : cases) {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        engine::Engine engine(std::move(o));
        // The area starts above the cut and loses the same height: a cut of 48 leaves 912 of 960,
        // so the top edge stays at 960.
        engine.screen().safeArea = {0, c.safeBottom, 720, 960 - c.safeBottom};
        engine::Node& element = engine.CreateNode("Element");
        auto& anchor = element.AddComponent<ScreenAnchor>();
        // A start other than zero shows that the shift replaces the offset: {3, 4} becomes {0,
        // 60}, not {3, 64}.
        anchor.pixelOffset = {3, 4};
        auto& shift = element.AddComponent<UIShift>();
        shift.isTest = c.isTest;
        shift.shift = {0, 60};
        engine.Step();
        const engine::Vec2 expected = c.shifted ? engine::Vec2{0, 60} : engine::Vec2{3, 4};
        EXPECT_EQ(anchor.pixelOffset, expected) << c.safeBottom << ", " << c.isTest;
    }
}

TEST(UIShiftTest, AnElementWithoutAnAnchorIsLeftAlone) {
    engine::Engine::Options o;
    o.seed = 1;
    o.store = std::make_unique<engine::MemoryStore>();
    engine::Engine engine(std::move(o));
    engine::Node& element = engine.CreateNode("Element");
    element.localPosition = {1, 2, 3};
    // isTest asks for the shift whatever the safe area is, so only the missing anchor can prevent
    // it.
    element.AddComponent<UIShift>().isTest = true;
    engine.Step();
    EXPECT_EQ(element.localPosition, (engine::Vec3{1, 2, 3}));
}

}  // namespace
