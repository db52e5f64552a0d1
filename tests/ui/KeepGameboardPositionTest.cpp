/*
 * Places a board and its camera on screens of different shapes, then turns the camera between the
 * home, left and right views (0, -1 and 1) and checks position, angles and what is stored. The
 * tests build a ViewScene, which wires one KeepGameboardPosition to a camera and an in-memory
 * store; stored views must be set before the first frame, when the component reads them. The board
 * is in place after one frame, but a change of view is animated over three, so a final camera
 * position can only be checked after that many steps.
 */
#include "ui/KeepGameboardPosition.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

using engine::Vec3;

// The scene's own values, as they are before the component runs. They differ from the values in
// the placement table, so a case where nothing should change can be told from one where something
// was set.
constexpr float kSceneSize = 12.0f;
constexpr Vec3 kScenePosition{5, 6, 7};
constexpr Vec3 kCameraStart{0.5f, 0.25f, -10};

// Single and Battle both make the main board and differ in isSingleMode; Opponent is the only role
// with isMainBoard false. The role decides the placement, the height of the home view and the name
// the view is stored under.
enum class Role { Single, Battle, Opponent };

// One board with its camera, on a screen of the given pixels.
class ViewScene {
public:
    // The default screen has a ratio of 1.777, so tests that give no size use the row that covers
    // 1.617 to 1.797. No frame runs here, which lets a test change the store or the camera before
    // the component first acts.
    ViewScene(Role role, int width = 1000, int height = 1777) : engine_(Options(store_)) {
        engine_.screen().width = width;
        engine_.screen().height = height;
        engine::Node& camNode = engine_.CreateNode("BoardCamera");
        camNode.localPosition = kCameraStart;
        cam = &camNode.AddComponent<engine::Camera>();
        cam->orthographicSize = kSceneSize;
        engine::Node& boardNode = engine_.CreateNode("Board");
        boardNode.localPosition = kScenePosition;
        view = &boardNode.AddComponent<KeepGameboardPosition>();
        view->cam = cam;
        view->isMainBoard = role != Role::Opponent;
        view->isSingleMode = role == Role::Single;
    }
    // The raw pointer is taken before the store is moved into the options, because the unique_ptr
    // is empty afterwards. The options, and then the engine, own the store; the caller's pointer
    // only looks into it.
    static engine::Engine::Options Options(engine::MemoryStore*& store) {
        engine::Engine::Options o;
        o.seed = 1;
        auto memory = std::make_unique<engine::MemoryStore>();
        store = memory.get();
        o.store = std::move(memory);
        return o;
    }
    engine::MemoryStore& store() { return *store_; }
    void Step(int frames = 1) { engine_.StepFrames(frames); }
    engine::Node& camera() { return cam->node(); }

    // Must stay declared before engine_. Members are initialised in declaration order, so this
    // null is set first and Options then overwrites it while engine_ is built; the other way round
    // the null would wipe out the pointer.
    engine::MemoryStore* store_ = nullptr;
    engine::Engine engine_;
    engine::Camera* cam = nullptr;
    KeepGameboardPosition* view = nullptr;
};

void ExpectNear(Vec3 seen, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(seen.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(seen.y, expected.y, 1e-4) << what;
    EXPECT_NEAR(seen.z, expected.z, 1e-4) << what;
}

// The heights sit on both sides of each change of row: 1399 and 1400, 1584 and 1585, 1616 and
// 1617, 1797 and 1798. With a width of 1000 they give ratios such as 1.399 and 1.4.
TEST(KeepGameboardPositionTest, PlacementFollowsTheScreenShapeAndTheBoardsRole) {
    struct Case {
        int height;  // on a screen 1000 pixels wide
        Role role;
        std::optional<float> size;  // none: the scene's size stays
        // None: the board stays at kScenePosition.
        std::optional<Vec3> position;
    };
    const Case cases[] = {
        {1399, Role::Single, {}, {}},
        {1399, Role::Battle, {}, Vec3{2.5f, 0, 0}},
        {1399, Role::Opponent, 24.0f, Vec3{-110, 4.8f, 0}},
        // Exactly 1.4 belongs to the second row.
        {1400, Role::Single, 16.0f, Vec3{-1.7f, -2, 0}},
        {1400, Role::Battle, 17.0f, Vec3{1, 2.2f, 0}},
        {1400, Role::Opponent, 28.0f, Vec3{-111.5f, 13, 0}},
        {1584, Role::Single, 16.0f, Vec3{-1.7f, -2, 0}},
        {1585, Role::Single, 16.0f, Vec3{-1.7f, -1.4f, 0}},
        {1600, Role::Battle, 19.0f, Vec3{1.3f, 1, 0}},
        {1616, Role::Opponent, 28.0f, Vec3{-110.5f, 8.4f, 0}},
        {1617, Role::Single, 16.0f, Vec3{-1.7f, -1, 0}},
        {1700, Role::Battle, 18.0f, Vec3{0, 0, 0}},
        {1797, Role::Opponent, 36.5f, Vec3{-114, 15, 0}},
        {1798, Role::Single, 20.2f, Vec3{-1.7f, -1, 0}},
        {2000, Role::Battle, 24.8f, Vec3{1.3f, 1, 0}},
        {2000, Role::Opponent, 36.5f, Vec3{-110.5f, 8.4f, 0}},
    };
    for (const Case& c : cases) {
        ViewScene scene(c.role, 1000, c.height);
        scene.Step();
        const std::string what = "height " + std::to_string(c.height) + ", role " +
                                 std::to_string(static_cast<int>(c.role));
        // The ratio is height over width, so taller screens give larger values.
        EXPECT_FLOAT_EQ(scene.view->ratio, float(c.height) / 1000.0f) << what;
        EXPECT_FLOAT_EQ(scene.cam->orthographicSize, c.size.value_or(kSceneSize)) << what;
        ExpectNear(scene.view->node().worldPosition(), c.position.value_or(kScenePosition), what);
        // By now the opening animation has already moved the camera, so this also shows that the
        // home position was taken before the first move.
        EXPECT_EQ(scene.view->camHomePosition, kCameraStart) << what;
    }
}

TEST(KeepGameboardPositionTest, ANewInstallationStartsInTheHomeViewAboveThePlacedPosition) {
    for (Role role : {Role::Single, Role::Battle, Role::Opponent}) {
        ViewScene scene(role);
        // A tilt set before the first frame, so that the zero angles checked below have to be
        // produced by the home view.
        scene.camera().localEulerAngles = {5, 5, 5};
        scene.Step();  // the 0.1 s animation is three frames; the first is done
        // The opponent's camera rises by 2 and the others by 1. For a lift of 1, y goes from 0.25
        // to about 0.583 after one frame and to 1.25 after three.
        const float lift = role == Role::Opponent ? 2.0f : 1.0f;
        const Vec3 home = kCameraStart + Vec3{0, lift, 0};
        ExpectNear(scene.camera().localPosition, kCameraStart + Vec3{0, lift / 3, 0}, "1/3");
        scene.Step(2);
        ExpectNear(scene.camera().localPosition, home, "home");
        ExpectNear(scene.camera().localEulerAngles, {0, 0, 0}, "straight on");
        EXPECT_EQ(scene.view->currentView(), 0);
        EXPECT_EQ(scene.store().saveCount(), 0) << "nothing to remember yet";
    }
}

TEST(KeepGameboardPositionTest, TheLeftViewOfThePlayersBattleBoardIsStoredForItsRoleOnly) {
    ViewScene scene(Role::Battle);
    // A view stored for another role. It must neither steer this board nor be overwritten by it.
    scene.store().SetInt("CurrentView-S", 1);
    scene.Step(5);
    scene.view->ChangeView(-1);
    // Checked before any further frame: the view is stored when it is chosen, not when the camera
    // arrives.
    EXPECT_EQ(scene.store().GetInt("CurrentView-M"), -1);
    EXPECT_EQ(scene.store().GetInt("CurrentView-S"), 1);
    EXPECT_EQ(scene.store().GetInt("CurrentView-O"), 0);
    EXPECT_EQ(scene.store().saveCount(), 1);
    scene.Step(3);
    ExpectNear(scene.camera().localPosition, {-3.2f, 4.4f, -10}, "left");
    ExpectNear(scene.camera().localEulerAngles, {17.5f, 16.5f, 0}, "left");
    scene.view->ChangeView(1);
    scene.Step(3);
    ExpectNear(scene.camera().localPosition, {2.6f, 4, -10}, "right");
    ExpectNear(scene.camera().localEulerAngles, {17.5f, -16.5f, 0}, "right");
    EXPECT_EQ(scene.store().GetInt("CurrentView-M"), 1);
}

// Only the height of the turned views varies with the screen. The left view is at 7.4 below a
// ratio of 1.4, 6.6 from 1.4 and 7.1 from 1.585 on; x and z stay the same.
TEST(KeepGameboardPositionTest, TheOpponentsTurnedViewsDependOnTheScreen) {
    struct Case {
        int height;
        int view;
        Vec3 position;
    };
    const Case cases[] = {
        {1399, -1, {-105.2f, 7.4f, -20}}, {1400, -1, {-105.2f, 6.6f, -20}},
        {1585, -1, {-105.2f, 7.1f, -20}}, {2000, -1, {-105.2f, 7.1f, -20}},
        {1399, 1, {-93.5f, 9.3f, -20}},   {1400, 1, {-93.5f, 8.6f, -20}},
    };
    for (const Case& c : cases) {
        ViewScene scene(Role::Opponent, 1000, c.height);
        // One frame is only a third of the opening animation, so ChangeView interrupts it. Three
        // frames later the camera must be at the new view, with nothing left of the old movement.
        scene.Step();
        scene.view->ChangeView(c.view);
        scene.Step(3);
        ExpectNear(scene.camera().localPosition, c.position, std::to_string(c.height));
        EXPECT_EQ(scene.store().GetInt("CurrentView-O"), c.view);
    }
}

TEST(KeepGameboardPositionTest, StoredViewsOutsideTheirRangeReadAsHome) {
    struct Case {
        int stored;
        int reads;
    };
    // Only -1, 0 and 1 are views. The values just outside, -2 and 2, are here along with some
    // further off.
    const Case cases[] = {{-1, -1}, {1, 1}, {0, 0}, {3, 0}, {-2, 0}, {-100, 0}, {2, 0}};
    for (const Case& c : cases) {
        ViewScene scene(Role::Single);
        scene.store().SetInt("CurrentView-S", c.stored);
        scene.Step(4);
        EXPECT_EQ(scene.view->currentView(), c.reads) << c.stored;
        if (c.reads == 0) {
            ExpectNear(scene.camera().localPosition, kCameraStart + Vec3{0, 1, 0}, "home");
        }
    }
}

TEST(KeepGameboardPositionTest, AStoredViewCarriesIntoTheNextGame) {
    ViewScene scene(Role::Single);
    scene.store().SetInt("CurrentView-S", -1);
    // The stored view replaces the home view in the opening animation, so the camera is there
    // after the usual three frames.
    scene.Step(3);
    ExpectNear(scene.camera().localPosition, {-3.2f, 4.4f, -10}, "left");
    EXPECT_EQ(scene.store().saveCount(), 0) << "reading the view writes nothing";
}

TEST(KeepGameboardPositionTest, HomeAgainInTheHomeViewMovesTheCameraAndWritesNothing) {
    ViewScene scene(Role::Single);
    scene.Step(3);
    // Moved away by hand, so the camera can only be back at home if choosing the current view
    // again still starts the animation.
    scene.camera().localPosition = {9, 9, 9};
    scene.view->ChangeView(0);
    scene.Step(3);
    ExpectNear(scene.camera().localPosition, kCameraStart + Vec3{0, 1, 0}, "home");
    EXPECT_EQ(scene.store().saveCount(), 0);
    EXPECT_EQ(scene.store().GetInt("CurrentView-S"), 0);
}

// No frame is run: the name follows from the two role flags alone. Each temporary scene lives
// until the end of its statement, which keeps the view pointer valid for the call.
TEST(KeepGameboardPositionTest, SaveNamesPerRole) {
    EXPECT_EQ(ViewScene(Role::Single).view->GetSaveName(), "CurrentView-S");
    EXPECT_EQ(ViewScene(Role::Battle).view->GetSaveName(), "CurrentView-M");
    EXPECT_EQ(ViewScene(Role::Opponent).view->GetSaveName(), "CurrentView-O");
}

}  // namespace
