/*
 * Checks that the interface camera and its anchors follow the screen's shape, and that the board
 * camera widens its view on a narrow screen. LayoutScene builds a small scene by hand, with two
 * cameras, a root and three anchors, and links them to the layout. The tests set public members or
 * the screen, step the engine so that the layout runs, then read camera sizes or project anchors
 * back to pixels.
 */
#include "scenes/InterfaceLayout.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "ui/InterfaceRoot.h"
#include "ui/ScreenAnchor.h"

namespace {

struct Shape {
    int width, height;
    float referenceWidth;
};

class LayoutScene {
public:
    // The screen is set before the nodes are made, so the first step already sees the wanted
    // shape. The engine holds the nodes and components; the pointers kept here are only borrowed
    // from it.
    explicit LayoutScene(Shape shape) : engine_(Options()) {
        engine_.screen() = {
            shape.width, shape.height, {0, 0, float(shape.width), float(shape.height)}};
        engine::Node& cameraNode = engine_.CreateNode("UICamera");
        cam = &cameraNode.AddComponent<engine::Camera>();
        engine::Node& boardCameraNode = engine_.CreateNode("BoardCamera");
        boardCamera = &boardCameraNode.AddComponent<engine::Camera>();
        // This is the placed size, set before the first step, and the board view test expects to
        // get back to it.
        boardCamera->orthographicSize = 16;
        engine::Node& root = engine_.CreateNode("UI Root");
        interfaceRoot = &root.AddComponent<InterfaceRoot>();
        interfaceRoot->referenceWidth = shape.referenceWidth;
        layout = &root.AddComponent<InterfaceLayout>();
        layout->root = interfaceRoot;
        layout->cam = cam;
        layout->boardCamera = boardCamera;
        for (engine::Vec2 at : {engine::Vec2{0, 0}, engine::Vec2{1, 1}, engine::Vec2{0.5f, 0}}) {
            auto& anchor = engine_.CreateNode("Anchor", &root).AddComponent<ScreenAnchor>();
            anchor.anchor = at;
            anchors.push_back(&anchor);
            layout->anchors.push_back(&anchor);
        }
    }

    // Static because it runs in the initializer list, before the members exist. The fixed seed and
    // the in-memory store keep runs repeatable and independent of saved data.
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    engine::Engine engine_;
    engine::Camera* cam = nullptr;
    engine::Camera* boardCamera = nullptr;
    InterfaceRoot* interfaceRoot = nullptr;
    InterfaceLayout* layout = nullptr;
    std::vector<ScreenAnchor*> anchors;
};

TEST(InterfaceLayout, TheReferenceWidthSpansTheScreenAndAnchorsSitOnTheirPoints) {
    const Shape shapes[] = {
        {720, 960, 720}, {720, 960, 1400}, {1920, 1080, 720}, {400, 1000, 720}, {100, 100, 1400}};
    for (const Shape shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " @" +
                     std::to_string(int(shape.referenceWidth)));
        LayoutScene scene(shape);
        scene.engine_.Step();
        // The reference width fills the screen and the height follows its proportions: 720 units
        // on 720x960 give 960, so the orthographic size, which is half the height, is 480.
        const float height = shape.referenceWidth * float(shape.height) / float(shape.width);
        EXPECT_FLOAT_EQ(scene.cam->orthographicSize, height / 2);
        // Each anchor's screen point is where its fraction of the screen is.
        for (ScreenAnchor* anchor : scene.anchors) {
            // For example, the anchor at {0.5, 0} on 1920x1080 must land on pixel (960, 0), give
            // or take half a pixel.
            const engine::Vec3 p = scene.cam->WorldToScreenPoint(anchor->node().worldPosition());
            EXPECT_NEAR(p.x, anchor->anchor.x * float(shape.width), 0.5f);
            EXPECT_NEAR(p.y, anchor->anchor.y * float(shape.height), 0.5f);
        }
    }
}

TEST(InterfaceLayout, PixelOffsetsMoveAnchorsByPixels) {
    LayoutScene scene({720, 960, 1400});
    // With 1400 units across 720 pixels the two scales differ, so an offset wrongly taken as units
    // would put x near 15 instead of 30.
    scene.anchors[0]->pixelOffset = {30, 90};
    scene.engine_.Step();
    const engine::Vec3 p = scene.cam->WorldToScreenPoint(scene.anchors[0]->node().worldPosition());
    EXPECT_NEAR(p.x, 30, 0.5f);
    EXPECT_NEAR(p.y, 90, 0.5f);
}

TEST(InterfaceLayout, ANarrowScreenWidensTheBoardViewAndAWideOneKeepsIt) {
    struct Case {
        int width, height;
        float size;
    };
    // The expected size is 11.5 divided by width over height, but never less than 16: 300x1000
    // gives about 38.3, while 2000x500 gives 2.9 and stays at 16.
    const Case cases[] = {
        {720, 960, 16},  // 11.5 / 0.75 = 15.3: the placed size is enough
        {300, 1000, 11.5f / 0.3f},
        {2000, 500, 16},
    };
    for (const Case& c : cases) {
        LayoutScene scene({720, 960, 720});
        // Stepping at the first shape makes the next one a change on a running layout, not its
        // starting state.
        scene.engine_.Step();
        scene.engine_.screen() = {c.width, c.height, {0, 0, float(c.width), float(c.height)}};
        scene.engine_.Step();
        EXPECT_NEAR(scene.boardCamera->orthographicSize, c.size, 1e-3f) << c.width;
        // Back to the first shape, back to the placed size.
        scene.engine_.screen() = {720, 960, {0, 0, 720, 960}};
        // This fails if a new size is worked out from the last one, such as 38.3, instead of the
        // placed one.
        scene.engine_.Step();
        EXPECT_FLOAT_EQ(scene.boardCamera->orthographicSize, 16);
    }
}

}  // namespace
