// Projection, clipping and ordering of what a camera draws, without a window.
#include "platform/sdl/DrawList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using platform::DrawItem;
using platform::DrawList;
using platform::DrawVertex;

// An address that is only compared, never followed, by these tests. It is not null, so it can be
// told from the null texture of a plain sprite.
SDL_Texture* const kFakeTexture = reinterpret_cast<SDL_Texture*>(0x1000);

// An engine with a screen size set by hand in place of a window, and a turned camera that looks at
// the world origin, so that projection and depth sorting are tested away from the easy case of an
// unturned view.
class DrawListTest : public ::testing::Test {
protected:
    DrawListTest() : engine_(Options()) {
        engine_.screen() = {720, 960, {0, 0, 720, 960}};
        cameraNode_.localEulerAngles = {17.5f, 16.5f, 0};
        // Turning +z gives the direction the camera looks in. Standing 20 back along it keeps the
        // origin in the middle of the view at depth 20; without a turn this would be (0, 0, -20).
        cameraNode_.localPosition =
            -engine::Mat4::Rotation(cameraNode_.localEulerAngles).TransformDirection({0, 0, 1}) *
            20;
        // Half the height of the view in world units: 12 units over 960 pixels make 80 pixels a
        // unit.
        camera_.orthographicSize = 6;
    }

    // Static, since it is called in the constructor's initialiser list before any member exists,
    // and again by a test that builds further engines.
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        return o;
    }

    engine::Node& Quad(const std::string& name, Vec3 position, float size = 1) {
        engine::Node& n = engine_.CreateNode(name);
        n.localPosition = position;
        n.sprite = engine::Sprite{};
        n.sprite->size = {size, size};
        return n;
    }

    // Collects the nodes afresh on every call, so changes a test makes to the scene count at once.
    // Every texture name resolves to the fake one; without a text source the function passed on is
    // empty.
    std::vector<DrawItem> Build(DrawList::TextSource texts = {}) {
        return DrawList::Build(
            DrawList::Collect(engine_), camera_, engine_.screen().height,
            [](const std::string&) { return kFakeTexture; }, texts);
    }

    // The names of the nodes drawn, back to front.
    std::vector<std::string> DrawnNames() {
        // An item's sequence is an index into the collected nodes. Build collects its own list, so
        // the two agree only as long as the scene does not change in between.
        const std::vector<platform::NodeEntry> nodes = DrawList::Collect(engine_);
        std::vector<std::string> names;
        for (const DrawItem& item : Build())
            names.push_back(nodes[item.sequence].node->name());
        return names;
    }

    // The pixel (SDL's, y down) where the camera math puts a world point.
    Vec2 Expected(Vec3 world) {
        Vec3 p = camera_.WorldToScreenPoint(world);
        // The camera counts y from the bottom of the screen: on 960 rows, 700 up becomes 260 down.
        return {p.x, float(engine_.screen().height) - p.y};
    }

    // Declared first because the camera node and the camera below are made from it as the members
    // are initialised.
    engine::Engine engine_;
    engine::Node& cameraNode_ = engine_.CreateNode("Camera");
    engine::Camera& camera_ = cameraNode_.AddComponent<engine::Camera>();
};

TEST_F(DrawListTest, CornersLandWhereTheCameraMathPutsThem) {
    engine::Node& parent = engine_.CreateNode("Parent");
    parent.localPosition = {1, -2, 0.5f};
    // Turn, scale and offset of the parent all act on the child, so a transform applied in the
    // wrong order moves the corners.
    parent.localEulerAngles = {0, 0, 30};
    parent.localScale = {2, 2, 2};
    engine::Node& child = engine_.CreateNode("Child", &parent);
    child.localPosition = {0.5f, 0.25f, 0};
    child.sprite = engine::Sprite{};
    child.sprite->size = {1.5f, 0.5f};
    child.sprite->pivot = {0, 1};  // top left corner at the node

    std::vector<DrawItem> items = Build();
    // The parent has no sprite and adds no item of its own.
    ASSERT_EQ(items.size(), 1u);
    const std::vector<DrawVertex>& p = items[0].polygon;
    ASSERT_EQ(p.size(), 4u);
    const engine::Mat4 world = child.worldMatrix();
    // With the pivot at the top left the quad reaches 1.5 right and 0.5 down from the node. The
    // corners go round from the bottom left: bottom right, top right, top left.
    const Vec3 local[4] = {{0, -0.5f, 0}, {1.5f, -0.5f, 0}, {1.5f, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec2 want = Expected(world.TransformPoint(local[i]));
        EXPECT_NEAR(p[i].position.x, want.x, 1e-3) << "corner " << i;
        EXPECT_NEAR(p[i].position.y, want.y, 1e-3) << "corner " << i;
    }
}

TEST_F(DrawListTest, TextureWindowRunsUpThePicture) {
    engine::Node& n = Quad("Q", {});
    n.sprite->texture = "Any";
    // The window covers u from 0.25 to 0.75 and v from 0.5 to 1, with v counted up from the
    // bottom.
    n.sprite->uvOffset = {0.25f, 0.5f};
    n.sprite->uvScale = {0.5f, 0.5f};
    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, kFakeTexture);
    // Bottom left of the quad shows u 0.25 at v 0.5 up the picture: half way down its rows.
    const std::vector<DrawVertex>& p = items[0].polygon;
    EXPECT_FLOAT_EQ(p[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(p[0].uv.y, 0.5f);
    // Corner 2 is the top right: u is 0.25 + 0.5 = 0.75, and v is 0.5 + 0.5 = 1 up the picture,
    // which is row coordinate 1 - 1 = 0.
    EXPECT_FLOAT_EQ(p[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(p[2].uv.y, 0.0f);
}

TEST_F(DrawListTest, TextureCoordinatesStayWithinThePicture) {
    engine::Node& n = Quad("Q", {});
    n.sprite->texture = "Any";
    // Unlimited, this window would run from -0.5 to 1.5 in u and from 0.8 to 1.3 in v. The test
    // asks only that the results stay in range, not how they are brought there.
    n.sprite->uvOffset = {-0.5f, 0.8f};
    n.sprite->uvScale = {2, 0.5f};
    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    for (const DrawVertex& v : items[0].polygon) {
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
        EXPECT_GE(v.uv.y, 0);
        EXPECT_LE(v.uv.y, 1);
    }
}

TEST_F(DrawListTest, PlainSpriteHasNoTexture) {
    Quad("Q", {});
    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, nullptr);
}

TEST_F(DrawListTest, BackToFrontThenOrderThenTreeOrder) {
    Quad("Near", {0, 0, -1});
    Quad("FarA", {0.1f, 0, 3});
    // Made before FarB but drawn after it: at equal depth the order of 2 outweighs the place in
    // the tree.
    engine::Node& lifted = Quad("Lifted", {0.2f, 0, 3});
    lifted.sprite->order = 2;
    Quad("FarB", {0.3f, 0, 3});
    // The camera is turned, so quads of one world plane lie at different view depths: place
    // them in one plane of the camera instead.
    const engine::Mat4 toWorld = camera_.viewMatrix().Inverse();
    for (engine::Node* n : engine_.roots()) {
        // The camera node is a root too. It must stay where it is, since toWorld was taken from
        // its place and its angles are copied below.
        if (!n->sprite) continue;
        Vec3 v = n->localPosition;
        n->localPosition = toWorld.TransformPoint({v.x, v.y, 20 + v.z});
        // Facing the camera, a quad has one depth over its whole area.
        n->localEulerAngles = cameraNode_.localEulerAngles;
    }
    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 4u);
    const std::vector<platform::NodeEntry> nodes = DrawList::Collect(engine_);
    std::vector<std::string> names;
    for (const DrawItem& item : items)
        names.push_back(nodes[item.sequence].node->name());
    // Near comes last although it was made first and has a lower order than Lifted, because depth
    // is compared before either.
    EXPECT_EQ(names, (std::vector<std::string>{"FarA", "FarB", "Lifted", "Near"}));
}

// A board seen by a turned camera: a large back plate behind cells of one plane, as the board
// views show it. Each layer stays in front of the one behind it, wherever on the plate a cell
// lies, and within the cells' plane the lower order comes first, then tree order.
TEST_F(DrawListTest, ParallelPlanesKeepTheirOrderUnderEveryTurn) {
    engine::Node& board = engine_.CreateNode("Board");
    board.localPosition = {0.3f, -0.2f, 0};
    board.localScale = {0.5f, 0.5f, 0.5f};
    engine::Node& cells = engine_.CreateNode("Cells", &board);
    // Columns 0 to 9 and rows 0 to 19 are centred on the board by this offset, so the 10 x 20 back
    // plate lies right behind them.
    cells.localPosition = {-4.5f, -9.5f, 0};
    auto square = [this](engine::Node& parent, const std::string& name, Vec3 at, Vec2 size,
                         int order) {
        engine::Node& n = engine_.CreateNode(name, &parent);
        n.localPosition = at;
        n.sprite = engine::Sprite{};
        n.sprite->size = size;
        n.sprite->order = order;
    };
    // One unit back at half scale is 0.5 in the world. With the camera turned 16.5 degrees, a cell
    // 2.25 out to the side shifts by about 0.6 in view depth, more than that gap, so comparing the
    // depths of the node centres alone would put some cells behind the plate.
    square(board, "Back", {0, 0, 1}, {10, 20}, 0);
    std::vector<std::string> landing, settled;
    for (int column = 0; column < 10; column += 3) {
        landing.push_back("Landing" + std::to_string(column));
        // Order -1 in the same plane as the settled cells, which have order 0, so these must come
        // out first.
        square(cells, landing.back(), {float(column), 17, 0}, {1, 1}, -1);
    }
    for (int row = 0; row < 20; row += 2) {
        for (int column = 0; column < 10; ++column) {
            settled.push_back("Cell" + std::to_string(row) + "-" + std::to_string(column));
            square(cells, settled.back(), {float(column), float(row), 0}, {1, 1}, 0);
        }
    }
    // One expected sequence for every turn: the plate, 4 landing cells, then 100 settled ones in
    // the order they were made.
    std::vector<std::string> want = {"Back"};
    want.insert(want.end(), landing.begin(), landing.end());
    want.insert(want.end(), settled.begin(), settled.end());

    // No turn, the fixture's turn, and its mirror image, which swaps the side of the plate that is
    // nearer to the camera.
    for (Vec3 turn : {Vec3{0, 0, 0}, Vec3{17.5f, 16.5f, 0}, Vec3{17.5f, -16.5f, 0}}) {
        cameraNode_.localEulerAngles = turn;
        // Moved along with the turn, so the board stays in view at the same distance.
        cameraNode_.localPosition =
            -engine::Mat4::Rotation(turn).TransformDirection({0, 0, 1}) * 20;
        EXPECT_EQ(DrawnNames(), want) << "camera turned " << turn.x << ", " << turn.y;
    }
}

// Rounding errors put quads of one plane a few millionths apart; across a step of the depth
// tolerance they still count as one plane.
TEST_F(DrawListTest, OnePlaneAcrossAToleranceStepSortsByOrder) {
    // Unturned and at the origin, the camera sees each quad at a view depth equal to its z.
    cameraNode_.localEulerAngles = {};
    cameraNode_.localPosition = {};
    // Half a tolerance past 1. If depths were rounded to multiples of the tolerance, with 1 being
    // one of them, two quads a hair to either side of this value would end up in different steps.
    const float step = 1 + DrawList::kDepthTolerance / 2;
    // Farther away than Under by two millionths, so sorting on the raw depth would draw it first,
    // the wrong way round.
    Quad("Over", {0, 0, step + 1e-6f});
    Quad("Under", {0.2f, 0, step - 1e-6f}).sprite->order = -1;
    // Two tolerances back is a plane of its own, and an order of 5 must not lift it in front of
    // the nearer ones.
    Quad("Behind", {0.4f, 0, step + 2 * DrawList::kDepthTolerance}).sprite->order = 5;
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Behind", "Under", "Over"}));
}

TEST_F(DrawListTest, SkipsWhatTheCameraDoesNotSee) {
    Quad("Shown", {});
    Quad("OtherLayer", {}).layer = 3;
    Quad("Inactive", {}).SetActive(false);
    engine::Node& hiddenParent = engine_.CreateNode("HiddenParent");
    hiddenParent.SetActive(false);
    // Active itself, but hidden through its parent.
    engine::Node& underHidden = engine_.CreateNode("UnderHidden", &hiddenParent);
    underHidden.sprite = engine::Sprite{};
    engine::Node& doomed = Quad("Doomed", {});
    engine::Node& underDoomed = engine_.CreateNode("UnderDoomed", &doomed);
    underDoomed.sprite = engine::Sprite{};
    // No frame runs between this call and Build, so a node marked for destruction has to be left
    // out at once, and its child with it.
    engine_.Destroy(doomed);
    // On the right layer and active, yet far outside a view 12 units high: nothing is left of it
    // after clipping.
    Quad("FarAway", {1000, 0, 0});
    camera_.cullingMask = 1u << 0;

    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(DrawList::Collect(engine_)[items[0].sequence].node->name(), "Shown");
}

TEST_F(DrawListTest, TextIsSizedByItsLineHeightAndAligned) {
    cameraNode_.localEulerAngles = {};
    cameraNode_.localPosition = {0, 0, -10};
    camera_.orthographicSize = 480;  // one unit a pixel on a 960 pixel screen
    struct Case {
        engine::TextAlign align;
        float left, right;
    };
    // The text picture is 200 x 50 pixels with lines 25 high: at size 40 that is 320 x 80.
    for (Case c :
         {Case{engine::TextAlign::Left, 0, 320}, Case{engine::TextAlign::Center, -160, 160},
          Case{engine::TextAlign::Right, -320, 0}}) {
        // A fresh engine for each alignment, so there is just one label to draw.
        engine::Engine fresh(Options());
        fresh.screen() = engine_.screen();
        engine::Node& camNode = fresh.CreateNode("Camera");
        camNode.localPosition = {0, 0, -10};
        auto& cam = camNode.AddComponent<engine::Camera>();
        cam.orthographicSize = 480;
        engine::Node& label = fresh.CreateNode("Label");
        label.localPosition = {10, 20, 0};
        label.text = engine::Text{"two\nlines", "DejaVu Sans", 40, {1, 1, 1, 1}, c.align};
        int asked = 0;
        auto texts = [&](const engine::Text&, int pixels) {
            asked = pixels;
            return std::optional<platform::TextImage>({kFakeTexture, 200, 50, 25});
        };
        std::vector<DrawItem> items =
            DrawList::Build(DrawList::Collect(fresh), cam, 960, {}, texts);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(asked, 40);  // rendered at its size on screen
        const std::vector<DrawVertex>& p = items[0].polygon;
        // Screen centre is pixel (360, 480); the label sits 10 right and 20 up of it.
        EXPECT_NEAR(p[0].position.x, 370 + c.left, 1e-3);
        EXPECT_NEAR(p[1].position.x, 370 + c.right, 1e-3);
        // The label is at 480 - 20 = 460 from the top, and the whole block of two lines, 80 high,
        // is centred on it.
        EXPECT_NEAR(p[0].position.y, 460 + 40, 1e-3);  // bottom edge, y down
        EXPECT_NEAR(p[2].position.y, 460 - 40, 1e-3);
        EXPECT_FLOAT_EQ(p[3].uv.x, 0);  // top left shows the picture's top left
        EXPECT_FLOAT_EQ(p[3].uv.y, 0);
        // The label sets no order, so this is the one a text has by default.
        EXPECT_EQ(items[0].order, 10);
    }
}

TEST_F(DrawListTest, TextPixelSizeFollowsScaleAndStaysInRange) {
    cameraNode_.localEulerAngles = {};
    cameraNode_.localPosition = {0, 0, -10};
    // One unit is one pixel again, which makes the expected size simply 10 times the scale.
    camera_.orthographicSize = 480;
    engine::Node& label = engine_.CreateNode("Label");
    label.text = engine::Text{"x", "", 10, {}, engine::TextAlign::Center};
    struct Case {
        float scale;
        int pixels;
    };
    // Scale 0.2 would ask for 2 pixels and scale 100 for 1000; both are held at the limits.
    for (Case c : {Case{1, 10}, Case{3, 30}, Case{0.2f, DrawList::kMinTextPixels},
                   Case{100, DrawList::kMaxTextPixels}}) {
        label.localScale = {c.scale, c.scale, 1};
        // Not a size that can be asked for, so a callback that is never reached fails the check.
        int asked = -1;
        Build([&](const engine::Text&, int pixels) {
            asked = pixels;
            // No picture comes back, which Build has to accept; only the size asked for matters
            // here.
            return std::optional<platform::TextImage>();
        });
        EXPECT_EQ(asked, c.pixels) << "scale " << c.scale;
    }
    label.text->text.clear();
    int calls = 0;
    Build([&](const engine::Text&, int) {
        ++calls;
        return std::optional<platform::TextImage>();
    });
    EXPECT_EQ(calls, 0);  // an empty text asks for nothing
}

TEST_F(DrawListTest, QuadsAreClippedToTheViewport) {
    cameraNode_.localEulerAngles = {};
    cameraNode_.localPosition = {0, 0, -10};
    camera_.viewport = {0.5f, 0.25f, 0.5f, 0.5f};  // pixels 360..720 across, 240..720 up
    // Much larger than the view, so that it would spill over every edge of the viewport.
    Quad("Big", {}, 100);
    std::vector<DrawItem> items = Build();
    ASSERT_EQ(items.size(), 1u);
    for (const DrawVertex& v : items[0].polygon) {
        EXPECT_GE(v.position.x, 360);
        EXPECT_LE(v.position.x, 720);
        // The viewport is measured from the bottom and the vertices from the top, so both limits
        // are subtracted from 960.
        EXPECT_GE(v.position.y, 960 - 720);
        EXPECT_LE(v.position.y, 960 - 240);
    }
}

struct ClipCase {
    const char* name;
    std::vector<DrawVertex> polygon;
    std::size_t corners;  // after clipping to [0, 10] x [0, 10]
    float area;
};

// The shoelace sum over the edges, with the modulo closing the last edge to the first corner. The
// absolute value makes it work for either winding, and an empty polygon gives 0. For the square
// from 2 to 8 the sum is 72, so the area is 36.
float Area(const std::vector<DrawVertex>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i].position;
        const Vec2& v = p[(i + 1) % p.size()].position;
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) / 2;
}

// Texture coordinates run from 0 to 1 along with x and y, so the right value at a cut can be
// worked out from its position.
std::vector<DrawVertex> Square(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {0, 0}}, {{x1, y0}, {1, 0}}, {{x1, y1}, {1, 1}}, {{x0, y1}, {0, 1}}};
}

TEST(DrawListClip, Cases) {
    // A square that only touches the edge would leave a sliver without width, so it must vanish
    // entirely. The diamond loses its four tips and keeps all of the box but its corners: each
    // corner missing is a triangle with legs of 2 and area 2, which leaves 100 - 8 = 92.
    const std::vector<ClipCase> cases = {
        {"inside", Square(2, 2, 8, 8), 4, 36},
        {"outside", Square(20, 20, 30, 30), 0, 0},
        {"touching an edge only", Square(10, 2, 14, 8), 0, 0},
        {"over one edge", Square(5, 2, 15, 8), 4, 30},
        {"over a corner", Square(5, 5, 15, 15), 4, 25},
        {"covering all", Square(-5, -5, 15, 15), 4, 100},
        {"diamond over all edges",
         {{{5, -3}, {}}, {{13, 5}, {}}, {{5, 13}, {}}, {{-3, 5}, {}}},
         8,
         100 - 4 * 2},
    };
    for (const ClipCase& c : cases) {
        std::vector<DrawVertex> out = DrawList::Clip(c.polygon, 0, 0, 10, 10);
        // The count catches doubled corners, which would leave the area unchanged.
        EXPECT_EQ(out.size(), c.corners) << c.name;
        EXPECT_NEAR(Area(out), c.area, 1e-3) << c.name;
        for (const DrawVertex& v : out) {
            EXPECT_GE(v.position.x, 0) << c.name;
            EXPECT_LE(v.position.x, 10) << c.name;
            EXPECT_GE(v.position.y, 0) << c.name;
            EXPECT_LE(v.position.y, 10) << c.name;
        }
    }
}

TEST(DrawListClip, CutEdgesCarryTheirTextureCoordinates) {
    // The top and bottom edges lie right on the limits, so only the right edge cuts.
    std::vector<DrawVertex> out = DrawList::Clip(Square(5, 0, 15, 10), 0, 0, 10, 10);
    ASSERT_EQ(out.size(), 4u);
    for (const DrawVertex& v : out) {
        // u runs 0..1 over x 5..15, so the cut at x = 10 is u = 0.5.
        EXPECT_NEAR(v.uv.x, (v.position.x - 5) / 10, 1e-5);
        EXPECT_NEAR(v.uv.y, v.position.y / 10, 1e-5);
    }
}

}  // namespace
