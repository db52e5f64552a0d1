// Sprites and texts of an unturned camera are copied as rectangles instead of filled as
// triangles; the picture must be the same either way.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "platform/SurfaceRenderer.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

using platform::DrawList;
using platform::DrawVertex;

// Checks the shortcut that copies rectangles, first as a decision and then as a picture.
// DrawList::AxisAligned is given single polygons and must accept just those that a plain copy can
// show. CopyScene then draws one scene through SdlRenderer with copying on or off, and Differing
// compares the two images while the renderer's copy count proves which way was taken. A turned
// camera must bring that count to zero even with copying allowed.
DrawVertex V(float x, float y, float u, float v) {
    return {{x, y}, {u, v}};
}

TEST(RectangleCopy, OnlyRectanglesAlongTheAxesWithTheirTextureAlongThemAreCopied) {
    struct Case {
        const char* name;
        std::vector<DrawVertex> polygon;
        bool copied;
    };
    // The checks after the loop pick cases 0 and 2 by index, so new cases belong at the end. The
    // starting corner does not matter and mirroring is allowed, but u must change only along x and
    // v only along y. The flat case has four corners yet no height, so it is refused.
    const Case cases[] = {
        {"quad", {V(10, 20, 0, 1), V(30, 20, 1, 1), V(30, 5, 1, 0), V(10, 5, 0, 0)}, true},
        {"quad from another corner",
         {V(30, 5, 1, 0), V(10, 5, 0, 0), V(10, 20, 0, 1), V(30, 20, 1, 1)},
         true},
        {"mirrored", {V(10, 20, 1, 1), V(30, 20, 0, 1), V(30, 5, 0, 0), V(10, 5, 1, 0)}, true},
        {"turned picture",
         {V(10, 20, 0, 0), V(30, 20, 0, 1), V(30, 5, 1, 1), V(10, 5, 1, 0)},
         false},
        {"diamond", {V(20, 0, 0, 0), V(40, 20, 1, 0), V(20, 40, 1, 1), V(0, 20, 0, 1)}, false},
        {"slanted", {V(10, 20, 0, 1), V(30, 21, 1, 1), V(30, 5, 1, 0), V(10, 5, 0, 0)}, false},
        {"triangle", {V(10, 20, 0, 1), V(30, 20, 1, 1), V(30, 5, 1, 0)}, false},
        {"clipped to five corners",
         {V(10, 20, 0, 1), V(30, 20, 1, 1), V(30, 10, 1, 0.5f), V(20, 5, 0.5f, 0), V(10, 5, 0, 0)},
         false},
        {"flat", {V(10, 20, 0, 1), V(30, 20, 1, 1), V(30, 20, 1, 0), V(10, 20, 0, 0)}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        const auto rect = DrawList::AxisAligned(c.polygon);
        EXPECT_EQ(rect.has_value(), c.copied) << c.name;
    }
    const auto quad = DrawList::AxisAligned(cases[0].polygon);
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->x0, 10);
    EXPECT_EQ(quad->x1, 30);
    EXPECT_EQ(quad->y0, 5);
    EXPECT_EQ(quad->y1, 20);
    EXPECT_EQ(quad->u0, 0);
    EXPECT_EQ(quad->v0, 0);  // the top edge shows the top of the picture
    EXPECT_EQ(quad->v1, 1);
    const auto mirrored = DrawList::AxisAligned(cases[2].polygon);
    ASSERT_TRUE(mirrored);
    // x0 is the smaller x, and u0 is the texture coordinate at that edge. Mirroring therefore
    // shows as u0 > u1, not as swapped x.
    EXPECT_EQ(mirrored->u0, 1);
    EXPECT_EQ(mirrored->u1, 0);
}

// A small scene: textured, tinted, see-through, part-shown and plain quads, some cut by the
// edge of the screen, over a cleared background.
class CopyScene {
public:
    explicit CopyScene(engine::Vec3 cameraAngles) : engine_(Options()) {
        engine_.screen() = {160, 120, {0, 0, 160, 120}};
        // Smooth ramps: the two ways may pick the neighbouring texel at a texel's edge, which
        // must not count as a different picture.
        engine::Image picture(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                picture.at(x, y) =
                    engine::PackRGBA({float(x) / 15.0f, float(y) / 15.0f, 1.0f - float(x) / 30, 1});
            }
        }
        engine_.textures().Add("Ramps", std::move(picture));
        engine::Node& cameraNode = engine_.CreateNode("Camera");
        cameraNode.localPosition = {0, 0, -10};
        cameraNode.localEulerAngles = cameraAngles;
        auto& camera = cameraNode.AddComponent<engine::Camera>();
        // Half the visible height: 12 units on 120 pixels make 10 pixels a unit, so the view
        // reaches from -8 to 8 across and from -6 to 6 up.
        camera.orthographicSize = 6;
        camera.clearBackground = true;
        camera.background = {0.1f, 0.1f, 0.2f, 1};
        Quad("Plain", {-5, 3, 0}, {3, 2}, "", {0.9f, 0.3f, 0.2f, 1});
        Quad("Picture", {0, 0, 0}, {4, 4}, "Ramps", {1, 1, 1, 1});
        Quad("Tinted", {4, -3, 0}, {3, 3}, "Ramps", {0.5f, 1, 0.5f, 1});
        // Overlaps Picture and stands nearer the camera, so blending is compared over a texture
        // and not just over the background.
        Quad("SeeThrough", {1, 1, -1}, {3, 3}, "Ramps", {1, 1, 1, 0.5f});
        // Reaches from 6.5 to 9.5 across while the view ends at 8, so its right half is cut off.
        Quad("CutByTheEdge", {8, 4, 0}, {3, 3}, "Ramps", {1, 1, 1, 1});
        engine::Node& part = Quad("PartShown", {-4, -3, 0}, {4, 2}, "Ramps", {1, 1, 1, 1});
        // With the scale below, u runs from 0.25 to 0.75: the middle 8 of the 16 texel columns.
        part.sprite->uvOffset = {0.25f, 0.5f};
        part.sprite->uvScale = {0.5f, 0.5f};
    }

    engine::Image Draw(bool copy, int* copies = nullptr) {
        platform_test::SurfaceRenderer surface(160, 120);
        std::ostringstream messages;
        platform::SdlRenderer renderer(surface.get(), messages);
        renderer.SetCopyRectangles(copy);
        engine_.SetRenderer(&renderer);
        engine_.Step();
        // The engine outlives this call but the renderer does not, so it must be detached before
        // returning.
        engine_.SetRenderer(nullptr);
        if (copies) *copies = renderer.copies();
        auto image = renderer.ReadPixels();
        // A failed read gives an empty image, which the size checks in the test catch.
        return image ? *image : engine::Image{};
    }

private:
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    engine::Node& Quad(std::string name, engine::Vec3 position, engine::Vec2 size,
                       const std::string& texture, engine::Color color) {
        engine::Node& node = engine_.CreateNode(std::move(name));
        node.localPosition = position;
        engine::Sprite& sprite = node.sprite.emplace();
        sprite.texture = texture;
        sprite.size = size;
        sprite.color = color;
        return node;
    }
    engine::Engine engine_;
};

// Counts pixels, not channels, and leaves out alpha, since the shift stops before 24. Both images
// must have the same size: b is indexed by a's length.
int Differing(const engine::Image& a, const engine::Image& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const std::uint32_t p = a.pixels[i], q = b.pixels[i];
        for (int shift = 0; shift < 24; shift += 8) {
            // Neighbouring texels of the ramps differ by 255 / 15 = 17 in red or green, so a pick
            // one texel off stays within 24 and is not counted.
            if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 24) {
                ++count;
                break;
            }
        }
    }
    return count;
}

TEST(RectangleCopy, CopiedRectanglesLookLikeFilledTriangles) {
    CopyScene scene({0, 0, 0});
    // The starting values differ from the expected 6 and 0, so a count that was never written
    // fails the test.
    int copies = 0, none = -1;
    const engine::Image copied = scene.Draw(true, &copies);
    const engine::Image filled = scene.Draw(false, &none);
    ASSERT_EQ(copied.pixels.size(), std::size_t(160 * 120));
    ASSERT_EQ(filled.pixels.size(), copied.pixels.size());
    // One for each quad the scene makes; adding a quad there changes this number.
    EXPECT_EQ(copies, 6);
    EXPECT_EQ(none, 0);
    // Only pixels along the quads' edges may round the other way.
    EXPECT_LT(Differing(copied, filled), 160 * 120 / 50);
    // Two blank pictures would agree as well. The background's blue alone is 0.2 * 255 = 51 away
    // from black, so a drawn frame passes easily.
    EXPECT_GT(Differing(copied, engine::Image(160, 120, 0)), 160 * 120 / 2);
}

TEST(RectangleCopy, ATurnedCameraStillFillsTriangles) {
    // Pitch and yaw together turn the quads' outlines into slanted shapes, which AxisAligned
    // refuses.
    CopyScene scene({17.5f, 16.5f, 0});
    int copies = -1;
    scene.Draw(true, &copies);
    EXPECT_EQ(copies, 0);
}

}  // namespace
