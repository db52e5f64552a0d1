/*
 * Checks that the view buttons switch the board's view and that the choice reaches the key-value
 * store. A click goes from ChangeBoardView to the KeepGameboardPosition it points to, which holds
 * the current view and stores it under a key that depends on its mode. The board pointer must be
 * set for a click to have an effect; without it the clicks are ignored.
 */
#include "ui/ChangeBoardView.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "ui/KeepGameboardPosition.h"

namespace {

TEST(ChangeBoardViewTest, EachButtonPicksItsView) {
    engine::Engine::Options o;
    o.seed = 1;
    o.store = std::make_unique<engine::MemoryStore>();
    engine::Engine engine(std::move(o));
    auto& cam = engine.CreateNode("Camera").AddComponent<engine::Camera>();
    auto& view = engine.CreateNode("Board").AddComponent<KeepGameboardPosition>();
    view.cam = &cam;
    // With both flags off the view is stored under CurrentView-O, the key read below.
    view.isMainBoard = false;
    view.isSingleMode = false;
    auto& buttons = engine.CreateNode("ViewButtons").AddComponent<ChangeBoardView>();
    buttons.board = &view;
    engine.Step();

    struct Case {
        void (ChangeBoardView::*click)();
        int view;
    };
    // The clicks run on one board in this order. Right straight after left must give 1, not 0, so
    // a button sets its view and does not move by one.
    const Case cases[] = {{&ChangeBoardView::OnClickLeftView, -1},
                          {&ChangeBoardView::OnClickRightView, 1},
                          {&ChangeBoardView::OnClickHome, 0},
                          {&ChangeBoardView::OnClickRightView, 1}};
    for (const Case& c : cases) {
        (buttons.*c.click)();
        EXPECT_EQ(view.currentView(), c.view);
        EXPECT_EQ(engine.store().GetInt("CurrentView-O"), c.view);
    }
}

TEST(ChangeBoardViewTest, WithoutABoardTheButtonsDoNothing) {
    engine::Engine::Options o;
    o.seed = 1;
    o.store = std::make_unique<engine::MemoryStore>();
    engine::Engine engine(std::move(o));
    auto& buttons = engine.CreateNode("ViewButtons").AddComponent<ChangeBoardView>();
    buttons.OnClickLeftView();
    buttons.OnClickRightView();
    buttons.OnClickHome();
    // A missing key reads as 0, so these show that no left or right view was stored.
    EXPECT_EQ(engine.store().GetInt("CurrentView-S"), 0);
    EXPECT_EQ(engine.store().GetInt("CurrentView-M"), 0);
}

}  // namespace
