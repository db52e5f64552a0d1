// The SDL window end to end under X (its own Xvfb when there is one): the window test scene is
// drawn, read back and checked pixel by pixel against the camera math.
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/TestDisplay.h"
#include "platform/XWindowPixels.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/VirtualPad.h"
#include "platform/sdl/WindowTestScene.h"

namespace {

using engine::Color;
using engine::Vec3;
using platform::SdlWindow;

// Channels may differ by rounding and blending: 8 of 255.
constexpr int kTolerance = 8;

// Plain ints rather than bytes, so that differences can go negative and PixelAt can return a red
// of -999 for a place outside the image.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb FromColor(Color c) {
    auto ch = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

std::ostream& operator<<(std::ostream& out, Rgb c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Each channel has to be within the tolerance by itself: (250, 0, 0) is near (255, 8, 0), but
// (255, 9, 0) is not near (255, 0, 0) at the default of 8.
bool Near(Rgb a, Rgb b, int tolerance = kTolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// The pixel at (x, y) counted from the bottom left, as the cameras count.
Rgb PixelAt(const engine::Image& image, float x, float y) {
    int column = int(std::floor(x));
    // Image rows run from the top down while y runs up: in an image 960 high, y = 0.5 is row 959
    // and y = 959.5 is row 0.
    int row = image.height - 1 - int(std::floor(y));
    // A red of -999 is far from every real channel value, so a point outside the image fails its
    // comparison instead of reading beyond the pixels.
    if (column < 0 || row < 0 || column >= image.width || row >= image.height) return {-999, 0, 0};
    std::uint32_t p = image.at(column, row);
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff)};
}

class WindowTest : public ::testing::Test {
protected:
    // Without a display the macro returns from here, before any engine is made, and gtest then
    // leaves out the test body. LoopEndsOnCloseSigintQuitOrFrameCount also calls this by hand to
    // get a fresh engine.
    void SetUp() override {
        REQUIRE_TEST_DISPLAY();
        engine::Engine::Options options;
        options.seed = 1;
        // The engine writes its messages into log_, which lets tests compare the exact text or
        // require that nothing was said.
        options.diagnostics = &log_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        platform::RegisterWindowTestScene(*engine_);
    }

    // Makes the window that Frames and the other helpers work on. The new window is built before
    // the assignment destroys a previous one, so a test that wants the old one gone first has to
    // reset window_ itself.
    SdlWindow& Open(bool software = true, int width = 720, int height = 960) {
        SdlWindow::Options o;
        o.width = width;
        o.height = height;
        o.softwareRenderer = software;
        o.paced = false;
        window_ = std::make_unique<SdlWindow>(*engine_, o);
        return *window_;
    }

    // Steps the loop and returns the pixels of the last frame. Should the loop end early or
    // nothing be readable, the test is marked as failed and goes on with an empty image, on which
    // PixelAt reports every point as outside.
    engine::Image Frames(int frames) {
        EXPECT_EQ(window_->Run(frames), frames);
        std::optional<engine::Image> image = window_->ReadPixels();
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::Image();
    }

    engine::Camera& CameraOf(const char* path) {
        engine::Node* node = engine_->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node->GetComponent<engine::Camera>();
    }

    // Every quad of the scene shows its colour where the camera math puts its centre; the
    // places between them show the background.
    void ExpectSceneQuads(const engine::Image& image) {
        // The points below are computed for the engine's screen, so an image of another size could
        // not be compared. ASSERT leaves only this helper; the calling test carries on, already
        // marked as failed.
        ASSERT_EQ(image.width, engine_->screen().width);
        ASSERT_EQ(image.height, engine_->screen().height);
        engine::Camera& camera = CameraOf("/WorldCamera");
        for (const char* name : {"Red", "Green", "Blue", "Yellow", "Badge", "Orbit/Purple"}) {
            engine::Node* node = engine_->Find(std::string("/World/") + name);
            ASSERT_NE(node, nullptr) << name;
            // The world position takes in the parents' transforms, which matters for Purple, a
            // child of Orbit.
            Vec3 at = camera.WorldToScreenPoint(node->worldPosition());
            EXPECT_TRUE(Near(PixelAt(image, at.x, at.y), FromColor(node->sprite->color)))
                << name << " at (" << at.x << ", " << at.y << ") is " << PixelAt(image, at.x, at.y)
                << ", wanted " << FromColor(node->sprite->color);
        }
        // The shadow is farther than Red, so Red hides it where they overlap, but its far
        // corner shows.
        engine::Node* shadow = engine_->Find("/World/RedShadow");
        // The corner is given in the shadow's own coordinates, and its world matrix carries it to
        // where the node really stands.
        Vec3 corner =
            camera.WorldToScreenPoint(shadow->worldMatrix().TransformPoint({-1.3f, 1.3f, 0}));
        EXPECT_TRUE(Near(PixelAt(image, corner.x, corner.y), FromColor(shadow->sprite->color)))
            << "shadow corner is " << PixelAt(image, corner.x, corner.y);
        // The textured quad: its picture is upright (top left quarter at the top left).
        engine::Node* quarters = engine_->Find("/World/Quarters");
        const engine::Image* picture = engine_->textures().Get("WindowTest/Quarters");
        ASSERT_NE(picture, nullptr);
        struct Quarter {
            float x, y;
            int column, row;
        };
        // Pairs the middle of each quarter, in the quad's own coordinates with y up, with its
        // texel, whose rows count from the top: (-0.5, 0.5) belongs to column 0, row 0. A picture
        // drawn upside down or mirrored would swap the colours.
        for (Quarter q : {Quarter{-0.5f, 0.5f, 0, 0}, Quarter{0.5f, 0.5f, 1, 0},
                          Quarter{-0.5f, -0.5f, 0, 1}, Quarter{0.5f, -0.5f, 1, 1}}) {
            Vec3 at =
                camera.WorldToScreenPoint(quarters->worldMatrix().TransformPoint({q.x, q.y, 0}));
            std::uint32_t texel = picture->at(q.column, q.row);
            Rgb want{int(texel & 0xff), int((texel >> 8) & 0xff), int((texel >> 16) & 0xff)};
            EXPECT_TRUE(Near(PixelAt(image, at.x, at.y), want))
                << "quarter (" << q.x << ", " << q.y << ") is " << PixelAt(image, at.x, at.y)
                << ", wanted " << want;
        }
        const Rgb background = FromColor(camera.background);
        // World positions in the gaps between the quads; a quad drawn too large or in the wrong
        // place would cover one of them.
        for (Vec3 empty : {Vec3{0, 2.5f, 0}, Vec3{0, -2.5f, 0}, Vec3{-2.5f, 0, 0}, Vec3{2.5f, 0, 0},
                           Vec3{4.5f, 0, 0}}) {
            Vec3 at = camera.WorldToScreenPoint(empty);
            EXPECT_TRUE(Near(PixelAt(image, at.x, at.y), background))
                << "(" << empty.x << ", " << empty.y << ") is " << PixelAt(image, at.x, at.y);
        }
    }

    // Pixels of the text's colour in its box, none in the same box moved above it.
    void ExpectText(const engine::Image& image, const char* path) {
        engine::Camera& camera = CameraOf("/InterfaceCamera");
        engine::Node* node = engine_->Find(path);
        ASSERT_NE(node, nullptr) << path;
        Vec3 centre = camera.WorldToScreenPoint(node->worldPosition());
        // An orthographic camera shows 2 * orthographicSize units over the height of its pixel
        // rectangle. Text of size 1 under a camera of orthographic size 5 that is 960 pixels high
        // is therefore 1 * 960 / 10 = 96 pixels tall.
        const float line =
            node->text->size * camera.pixelRect().height / (2 * camera.orthographicSize);
        const Rgb colour = FromColor(node->text->color);
        // Counts the matching pixels in a box four lines wide and one line high around the text's
        // centre, moved up by offsetY. The wider tolerance of 24 lets in pixels that are slightly
        // blended at the edges of the glyphs.
        auto count = [&](float offsetY) {
            int inColour = 0;
            for (float y = centre.y - line / 2; y < centre.y + line / 2; y += 1) {
                for (float x = centre.x - 2 * line; x < centre.x + 2 * line; x += 1) {
                    if (Near(PixelAt(image, x, y + offsetY), colour, 24)) ++inColour;
                }
            }
            return inColour;
        };
        // With a line of 96 pixels the box holds 4 * 96 * 96 = 36864 pixels, and more than 921 of
        // them must have the text's colour. Strokes fill only a small part of a box, hence the low
        // share.
        const int area = int(4 * line * line);
        EXPECT_GT(count(0), area / 40) << path << ": too few text pixels in its box";
        // The moved box reaches from 1 to 2 lines above the centre, half a line clear of the first
        // one, so text drawn too high or over too many lines is caught.
        EXPECT_EQ(count(1.5f * line), 0) << path << ": text pixels above its box";
    }

    // The order matters when the fixture is destroyed: the window goes first, then the engine it
    // refers to, and last the log that the engine writes to.
    std::ostringstream log_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<SdlWindow> window_;
};

// Asks for the software renderer by name, so the result does not depend on the machine's graphics.
// The empty log at the end also shows that no font or texture of the scene was reported as
// missing.
TEST_F(WindowTest, SoftwareRendererDrawsTheSceneWhereTheCamerasPutIt) {
    SdlWindow& window = Open(true);
    EXPECT_EQ(window.rendererName(), "software");
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Image image = Frames(3);
    EXPECT_EQ(engine_->screen().width, 720);
    EXPECT_EQ(engine_->screen().height, 960);
    ExpectSceneQuads(image);
    ExpectText(image, "/Interface/Title");
    ExpectText(image, "/Interface/Chinese");
    EXPECT_EQ(log_.str(), "");
}

// Leaves the choice of renderer to the window. The same positions and colours have to come out
// whichever one the machine offers, so only the message depends on the choice.
TEST_F(WindowTest, DefaultRendererDrawsTheSameScene) {
    SdlWindow& window = Open(false);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Image image = Frames(3);
    ExpectSceneQuads(image);
    ExpectText(image, "/Interface/Title");
    ExpectText(image, "/Interface/Chinese");
    // A machine without an accelerated renderer says so once and draws in software.
    if (window.rendererName() == "software") {
        EXPECT_NE(log_.str().find("no accelerated renderer"), std::string::npos);
    }
}

TEST_F(WindowTest, LandscapeResizeKeepsQuadsWhereTheCameraMathPutsThem) {
    SdlWindow& window = Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    // Two frames in the old shape come first, so that the resize meets a window and cameras
    // already in use, not a fresh start.
    Frames(2);
    window.Resize(960, 600);
    engine::Image image = Frames(2);
    EXPECT_EQ(engine_->screen().width, 960);
    EXPECT_EQ(engine_->screen().height, 600);
    EXPECT_FLOAT_EQ(engine_->screen().safeArea.width, 960);
    // Going from 720 by 960 to 960 by 600 takes the aspect from 0.75 to 1.6; a camera that kept
    // the old value would put the quads in the wrong columns.
    EXPECT_NEAR(CameraOf("/WorldCamera").aspect(), 960.0f / 600.0f, 1e-5);
    ExpectSceneQuads(image);
}

TEST_F(WindowTest, ScreenshotIsThePngOfTheFrame) {
    SdlWindow& window = Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    // The process id in the folder's name keeps test programs that run at the same time from
    // writing over each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessilo-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Covers the two ways to a file: a request made from the callback while the loop runs, here in
    // frame 2, and a direct SaveScreenshot after it.
    window.SetFrameCallback([&](SdlWindow& w, std::int64_t frame) {
        if (frame == 2) w.RequestScreenshot(dir / "second.png");
    });
    Frames(3);
    std::optional<engine::Image> last = window.ReadPixels();
    ASSERT_TRUE(last);
    ASSERT_TRUE(window.SaveScreenshot(dir / "last.png"));
    EXPECT_EQ(window.failedScreenshots(), 0);
    for (const char* name : {"second.png", "last.png"}) {
        SDL_Surface* loaded = IMG_Load((dir / name).string().c_str());
        ASSERT_NE(loaded, nullptr) << name << ": " << IMG_GetError();
        // This format has red in the lowest byte of each 32-bit value, as engine::Image has, so
        // whole pixels can be compared whatever layout the PNG was loaded in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, last->width);
        EXPECT_EQ(rgba->h, last->height);
        // Counts pixels with any difference in colour, with no tolerance, since PNG loses nothing.
        // Alpha is set to 255 on both sides and so does not count.
        int differing = 0;
        for (int y = 0; y < rgba->h; ++y) {
            // SDL may pad its rows, so the start of a row is found with the pitch in bytes and not
            // with the width.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const Uint8*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch);
            for (int x = 0; x < rgba->w; ++x)
                differing += (row[x] | 0xff000000u) != (last->at(x, y) | 0xff000000u);
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(differing, 0) << name;  // the scene stands still
    }
    // A folder that does not exist makes the save return false, and the caller learns of it from
    // that.
    EXPECT_FALSE(window.SaveScreenshot(dir / "no-such-folder" / "x.png"));
    std::filesystem::remove_all(dir);
}

// A frame that differs from the last in a few places is drawn only there, and only those
// places are shown anew; the window, and the screen of the X server, then show what the whole
// frame shows, and a frame that does not differ is not drawn at all. The turned quads are drawn
// by SDL, compared with the frame drawn anew by SDL, and by the game's own triangles, compared
// with the window drawn whole again.
TEST_F(WindowTest, AFrameDrawnOnlyWhereItChangedShowsTheWholeFrame) {
    SdlWindow& window = Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Node* red = engine_->Find("/World/Red");
    engine::Node* title = engine_->Find("/Interface/Title");
    ASSERT_TRUE(red && title);
    platform::SdlRenderer& renderer = window.renderer();
    SDL_Renderer* sdl = SDL_GetRenderer(window.window());
    ASSERT_NE(sdl, nullptr);
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "the game's triangles" : "SDL's triangles");
        // The renderer is set explicitly in each round, and Invalidate then makes it draw the
        // whole frame again, so nothing left by the other way of drawing is carried over.
        renderer.SetOwnTriangles(own);
        renderer.Invalidate();
        Frames(2);
        // The counters run on through both rounds, so each check compares with the value noted
        // here and not with a fixed number.
        const std::int64_t inPart = renderer.framesDrawnInPart();
        const std::int64_t unchanged = renderer.framesUnchanged();
        Frames(1);
        EXPECT_EQ(renderer.framesUnchanged(), unchanged + 1) << "nothing moved";
        for (int i = 0; i < 6; ++i) {
            // Six steps of 0.3 move Red by 1.8 units in the first round and back again in the
            // second. The title goes down by 7 each time, so every frame has two separate places
            // to redraw.
            red->localPosition.x += own ? -0.3f : 0.3f;
            title->localPosition.y -= 7;
            Frames(1);
        }
        EXPECT_EQ(renderer.framesDrawnInPart(), inPart + 6);
        engine::Image shown(engine_->screen().width, engine_->screen().height);
        // Reads what the renderer holds after the last partial frame, without drawing again. Each
        // pixel takes 4 bytes, which makes the pitch four times the width.
        ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, shown.pixels.data(),
                                       shown.width * 4),
                  0)
            << SDL_GetError();
        // The X server has to be read before the whole frame is drawn below, which could cover up
        // a place that the partial frames left stale.
        const std::optional<engine::Image> onScreen =
            platform_test::ReadXWindowPixels(window.window());
        ASSERT_TRUE(onScreen);
        std::optional<engine::Image> whole;
        if (own) {
            renderer.Invalidate();
            whole = Frames(1);
        } else {
            whole = renderer.DrawAnew();
        }
        ASSERT_TRUE(whole);
        ASSERT_EQ(onScreen->width, whole->width);
        ASSERT_EQ(onScreen->height, whole->height);
        // Compares with Near and its tolerance of 8, so small rounding differences between a
        // partial and a whole drawing do not count, while a strip left over from an earlier
        // position does.
        auto differing = [&](const engine::Image& image) {
            int count = 0;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    const std::uint32_t a = image.at(x, y), b = whole->at(x, y);
                    const Rgb pa{int(a & 0xff), int((a >> 8) & 0xff), int((a >> 16) & 0xff)};
                    const Rgb pb{int(b & 0xff), int((b >> 8) & 0xff), int((b >> 16) & 0xff)};
                    count += !Near(pa, pb);
                }
            }
            return count;
        };
        EXPECT_EQ(differing(shown), 0) << "the window's pixels";
        EXPECT_EQ(differing(*onScreen), 0) << "the X server's";
        // ...and that is the frame as it stands now.
        const Vec3 at = CameraOf("/WorldCamera").WorldToScreenPoint(red->worldPosition());
        EXPECT_TRUE(Near(PixelAt(shown, at.x, at.y), FromColor(red->sprite->color)));
        ExpectText(shown, "/Interface/Title");
    }
}

// A label whose text changes and a picture given new pixels are drawn anew only where they
// show, like anything that moved, and the window then shows the whole frame: a score that
// counts up does not redraw the screen.
TEST_F(WindowTest, ANewTextOrNewPixelsAreDrawnOnlyWhereTheyShow) {
    // Changes only contents and moves nothing, so the renderer has to find the places to redraw
    // from the text and the picture alone.
    SdlWindow& window = Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Node* title = engine_->Find("/Interface/Title");
    engine::Node* red = engine_->Find("/World/Red");
    ASSERT_TRUE(title && red && title->text && red->sprite);
    engine_->textures().Add("Swatch", engine::Image(4, 4, engine::PackRGBA({0, 0, 1, 1})));
    red->sprite->texture = "Swatch";
    // The texture's colour is multiplied by the sprite's, so white shows the picture's pixels as
    // they are.
    red->sprite->color = {1, 1, 1, 1};
    platform::SdlRenderer& renderer = window.renderer();
    // These frames take in the new texture and tint, so that the count noted next covers only the
    // changes made in the loop.
    Frames(2);
    const std::int64_t inPart = renderer.framesDrawnInPart();
    const std::string first = title->text->text;
    for (int i = 1; i <= 4; ++i) {
        title->text->text = first + " " + std::to_string(i * 111);
        // In the third step the picture turns from blue to green under the same name, together
        // with the text "... 333"; the sprite itself is not touched.
        if (i == 3) {
            engine_->textures().Add("Swatch", engine::Image(4, 4, engine::PackRGBA({0, 1, 0, 1})));
        }
        Frames(1);
    }
    EXPECT_EQ(renderer.framesDrawnInPart(), inPart + 4);
    // Taken before Invalidate, while the window still shows the result of the four partial frames.
    const std::optional<engine::Image> onScreen = platform_test::ReadXWindowPixels(window.window());
    ASSERT_TRUE(onScreen);
    renderer.Invalidate();
    const engine::Image whole = Frames(1);
    ASSERT_EQ(onScreen->width, whole.width);
    ASSERT_EQ(onScreen->height, whole.height);
    // Here the colours have to match exactly; only alpha is left out, by setting it to 255 on both
    // sides.
    int differing = 0;
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x)
            differing += (onScreen->at(x, y) | 0xff000000u) != (whole.at(x, y) | 0xff000000u);
    }
    EXPECT_EQ(differing, 0);
    ExpectText(whole, "/Interface/Title");
    const Vec3 at = CameraOf("/WorldCamera").WorldToScreenPoint(red->worldPosition());
    EXPECT_TRUE(Near(PixelAt(whole, at.x, at.y), Rgb{0, 255, 0}));
}

// Where the accelerated renderer is OpenGL drawing in software (Mesa's llvmpipe under Xvfb),
// the window draws with SDL's software renderer instead and says so once; asked to keep OpenGL,
// it does. Where the display has OpenGL in hardware, or none at all, there is nothing to see.
TEST_F(WindowTest, OpenGlDrawingInSoftwareGivesWayToSdlsSoftwareRenderer) {
    // Hidden and not paced: this part is only about which renderer is chosen, and nobody needs to
    // see the window.
    SdlWindow::Options keep;
    keep.softwareRenderer = false;
    keep.keepSoftwareOpenGl = true;
    keep.paced = false;
    keep.hidden = true;
    std::string rasteriser;
    {
        // The inner block closes this window before the second one opens. The rasteriser's name is
        // kept, because the message checked later has to contain it.
        SdlWindow opengl(*engine_, keep);
        rasteriser = SdlWindow::SoftwareRasteriser(SDL_GetRenderer(opengl.window()));
        if (rasteriser.empty()) GTEST_SKIP() << "no OpenGL drawing in software on this display";
        // A search with rfind from position 0 matches only at the start, so "opengl" and
        // "opengles2" both pass.
        EXPECT_EQ(opengl.rendererName().rfind("opengl", 0), 0u) << opengl.rendererName();
    }
    EXPECT_EQ(log_.str(), "");
    SdlWindow::Options chosen = keep;
    chosen.keepSoftwareOpenGl = false;
    // This window is a local one and window_ stays empty, so the frames are run and read directly
    // here and not through Frames.
    SdlWindow window(*engine_, chosen);
    EXPECT_EQ(window.rendererName(), "software");
    const std::string log = log_.str();
    EXPECT_NE(log.find("OpenGL draws in software here, with " + rasteriser), std::string::npos)
        << log;
    // One line break in the log means one message.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    engine_->LoadSceneNow(platform::kWindowTestScene);
    EXPECT_EQ(window.Run(2), 2);
    ExpectText(*window.ReadPixels(), "/Interface/Title");
}

// Before any frame there are no pixels to give: ReadPixels returns nothing, and SaveScreenshot
// returns false and leaves the reason in the log.
TEST_F(WindowTest, NoScreenshotBeforeTheFirstFrame) {
    SdlWindow& window = Open(true);
    EXPECT_FALSE(window.ReadPixels());
    EXPECT_FALSE(window.SaveScreenshot(std::filesystem::temp_directory_path() / "never.png"));
    EXPECT_NE(log_.str().find("no frame has been drawn yet"), std::string::npos);
}

TEST_F(WindowTest, MissingFontFallsBackWithOneMessage) {
    SdlWindow& window = Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine_->Find("/Interface/Title")->text->font = "Tessilo Missing Font";
    engine::Image image = Frames(3);
    (void)window;
    // The text must still appear in its box, drawn with another font, and not merely be left out.
    ExpectText(image, "/Interface/Title");
    const std::string log = log_.str();
    EXPECT_NE(log.find("font \"Tessilo Missing Font\" is not installed"), std::string::npos) << log;
    // Three frames were drawn with the missing font, yet the log may hold just one line: the
    // message must not come back with each frame.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(WindowTest, UnknownTextureDrawsAPlainQuad) {
    Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Node* red = engine_->Find("/World/Red");
    red->sprite->texture = "No Such Texture";
    engine::Image image = Frames(3);
    Vec3 at = CameraOf("/WorldCamera").WorldToScreenPoint(red->worldPosition());
    // Without its picture the quad keeps its place and is filled with the sprite's own colour.
    EXPECT_TRUE(Near(PixelAt(image, at.x, at.y), FromColor(red->sprite->color)));
    EXPECT_EQ(log_.str(),
              "tessilo: there is no texture \"No Such Texture\"; its sprites are drawn in their "
              "plain colour\n");
}

TEST_F(WindowTest, ChangedTextureIsShownFromTheNextFrame) {
    Open(true);
    engine_->LoadSceneNow(platform::kWindowTestScene);
    engine::Node* red = engine_->Find("/World/Red");
    engine_->textures().Add("Swatch", engine::Image(4, 4, engine::PackRGBA({0, 0, 1, 1})));
    red->sprite->texture = "Swatch";
    red->sprite->color = {1, 1, 1, 1};
    // Red does not move in this test, so its place on the screen is worked out once and used for
    // all three readings.
    Vec3 at = CameraOf("/WorldCamera").WorldToScreenPoint(red->worldPosition());
    EXPECT_TRUE(Near(PixelAt(Frames(1), at.x, at.y), Rgb{0, 0, 255}));
    engine_->textures().Add("Swatch", engine::Image(4, 4, engine::PackRGBA({0, 1, 0, 1})));
    EXPECT_TRUE(Near(PixelAt(Frames(1), at.x, at.y), Rgb{0, 255, 0}));
    // Tinted: the texture's colour times the sprite's, blended over the shadow behind.
    red->sprite->color = {1, 1, 1, 0.5f};
    const int uploads = window_->renderer().textures().uploads();
    Rgb behind = FromColor(engine_->Find("/World/RedShadow")->sprite->color);
    Rgb half = PixelAt(Frames(1), at.x, at.y);
    // At an alpha of 0.5 the result is half the green texture and half the shadow. A shadow green
    // of 40, for example, gives (40 + 255) / 2 = 147, while red and blue are half the shadow's.
    EXPECT_TRUE(Near(half, Rgb{behind.r / 2, (behind.g + 255) / 2, behind.b / 2})) << half;
    EXPECT_EQ(window_->renderer().textures().uploads(), uploads);  // a tint uploads nothing
}

TEST_F(WindowTest, CamerasDrawOnlyInsideTheirViewports) {
    Open(true, 400, 400);
    // Two halves, the left one drawn last with a quad far larger than its viewport, and a
    // small camera in the middle that does not clear.
    auto camera = [&](const char* name, engine::Rect viewport, float depth, bool clear,
                      Color background, int layer) -> engine::Camera& {
        engine::Node& node = engine_->CreateNode(name);
        node.localPosition = {0, 0, -10};
        auto& c = node.AddComponent<engine::Camera>();
        c.viewport = viewport;
        c.depth = depth;
        c.clearBackground = clear;
        c.background = background;
        // Each camera sees a single layer: layer 3 gives 1 << 3 = 8, so a quad shows only in the
        // camera made for its layer.
        c.cullingMask = 1u << layer;
        return c;
    };
    // Viewports are fractions of the window: 0.5 of 400 is 200 pixels. Cameras draw in order of
    // rising depth, here Right, then Left, then Middle, so a quad of Left that spilled over would
    // cover Right's background.
    camera("Left", {0, 0, 0.5f, 1}, 1, true, {1, 0, 0, 1}, 1);
    camera("Right", {0.5f, 0, 0.5f, 1}, 0, true, {0, 1, 0, 1}, 2);
    camera("Middle", {0.25f, 0.25f, 0.5f, 0.5f}, 2, false, {}, 3);
    auto quad = [&](const char* name, int layer, Color color, float size) {
        engine::Node& n = engine_->CreateNode(name);
        n.layer = layer;
        n.sprite = engine::Sprite{};
        n.sprite->size = {size, size};
        n.sprite->color = color;
    };
    // Both quads are far larger than what their cameras show, so only the viewport can stop them.
    // Layer 2 gets no quad, which leaves Right with its green background.
    quad("Huge", 1, {0, 0, 1, 1}, 100);
    quad("MiddleHuge", 3, {1, 1, 0, 1}, 100);
    engine::Image image = Frames(1);
    struct Probe {
        float x, y;
        Rgb want;
    };
    // Left half x 0..199 (blue quad), right half 200..399 (green background), middle camera
    // 100..299 both ways (yellow quad).
    const Probe probes[] = {
        {10, 10, {0, 0, 255}},     {199, 350, {0, 0, 255}},   {200, 350, {0, 255, 0}},
        {390, 390, {0, 255, 0}},   {99, 200, {0, 0, 255}},    {99.5f, 99.5f, {0, 0, 255}},
        {100, 100, {255, 255, 0}}, {150, 150, {255, 255, 0}}, {299, 299, {255, 255, 0}},
        {300, 300, {0, 255, 0}},   {300, 200, {0, 255, 0}},   {199, 300, {0, 0, 255}},
        {200, 99, {0, 255, 0}},
    };
    // The points lie close to the borders on purpose: 199 and 200 are on either side of the middle
    // line, and 99.5 falls into pixel 99, the last one before the small camera's area begins at
    // 100.
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(PixelAt(image, p.x, p.y), p.want))
            << "(" << p.x << ", " << p.y << ") is " << PixelAt(image, p.x, p.y) << ", wanted "
            << p.want;
    }
}

TEST_F(WindowTest, EventsBecomeTheFramesInput) {
    SdlWindow& window = Open(true, 400, 300);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // The events carry the window's own id, as real ones from SDL would.
    click.button.windowID = SDL_GetWindowID(window.window());
    click.button.button = SDL_BUTTON_LEFT;
    click.button.which = 0;
    click.button.x = 100;
    click.button.y = 50;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = click.button.windowID;
    key.key.keysym.sym = SDLK_SPACE;
    window.SetFrameCallback([&](SdlWindow&, std::int64_t frame) {
        if (frame == 1) {
            // Pushed now, they are read at the start of the next frame.
            SDL_PushEvent(&click);
            SDL_PushEvent(&key);
        }
    });
    // The first frame has already read its events when the callback pushes the new ones, so the
    // button is not down yet.
    ASSERT_TRUE(window.RunFrame());
    EXPECT_FALSE(engine_->input().mouseButtonDown);
    EXPECT_TRUE(engine_->input().mousePresent);
    ASSERT_TRUE(window.RunFrame());
    EXPECT_TRUE(engine_->input().mouseButtonDown);
    // The event names a whole pixel and the engine gets its centre: x = 100 becomes 100.5. SDL
    // counts y from the top and the engine from the bottom, so 50 becomes 300 - 50.5 = 249.5.
    EXPECT_FLOAT_EQ(engine_->input().mousePosition.x, 100.5f);
    EXPECT_FLOAT_EQ(engine_->input().mousePosition.y, 300 - 50.5f);
    EXPECT_TRUE(engine_->input().GetKeyDown(engine::Key::Space));
    ASSERT_TRUE(window.RunFrame());
    EXPECT_FALSE(engine_->input().mouseButtonDown);  // one frame only
    EXPECT_FALSE(engine_->input().GetKeyDown(engine::Key::Space));
}

TEST_F(WindowTest, ThePadsEventsBecomeTheFramesInputAndACallbacksPadActsInItsFrame) {
    SdlWindow& window = Open(true, 200, 200);
    std::unique_ptr<platform::VirtualPad> pad;
    // The pad is made in frame 1 and found by frame 2's own events. Start is pressed in frame 2
    // and polled at once, so it counts in that frame. Left is pressed in frame 3 without a poll
    // and arrives in frame 4. In frame 5 the pad is removed and polled at once.
    window.SetFrameCallback([&](SdlWindow& w, std::int64_t frame) {
        if (frame == 1) pad = std::make_unique<platform::VirtualPad>("Tessilo window pad");
        if (frame == 2) pad->Press(engine::Key::PadStart);
        if (frame == 3) pad->SetButton(engine::Key::PadLeft, true);
        if (frame == 5) pad.reset();
        if (frame == 2 || frame == 5) w.PollPadEvents();
    });
    ASSERT_TRUE(window.RunFrame());
    EXPECT_FALSE(engine_->input().padPresent);
    ASSERT_TRUE(window.RunFrame());  // the loop's own events: the pad came in frame 1
    EXPECT_TRUE(engine_->input().padPresent);
    EXPECT_TRUE(engine_->input().GetKeyDown(engine::Key::PadStart)) << "taken in by the callback";
    ASSERT_TRUE(window.RunFrame());
    EXPECT_FALSE(engine_->input().GetKeyDown(engine::Key::PadLeft));
    ASSERT_TRUE(window.RunFrame());
    EXPECT_TRUE(engine_->input().GetKeyDown(engine::Key::PadLeft)) << "at the next frame's events";
    ASSERT_TRUE(window.RunFrame());
    EXPECT_TRUE(engine_->input().padRemoved);
    // Left was never released, so removing the pad has to let go of the keys it still held.
    EXPECT_FALSE(engine_->input().GetKey(engine::Key::PadLeft));
}

TEST_F(WindowTest, LoopEndsOnCloseSigintQuitOrFrameCount) {
    struct Case {
        const char* name;
        std::function<void(SdlWindow&)> act;  // at frame 3
        // The callback runs before its frame is stepped: Quit and Stop in frame 3 prevent that
        // step and leave 2, while a close event or SIGINT lets frame 3 finish and gives 3.
        int frames;                           // stepped by Run(100)
    };
    const Case cases[] = {
        {"frame count", [](SdlWindow&) {}, 100},
        {"window closed",
         [](SdlWindow& w) {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             e.window.windowID = SDL_GetWindowID(w.window());
             SDL_PushEvent(&e);
         },
         3},
        {"SIGINT", [](SdlWindow&) { std::raise(SIGINT); }, 3},
        {"engine quits", [](SdlWindow& w) { w.engine().Quit(); }, 2},
        {"callback stops", [](SdlWindow& w) { w.Stop(); }, 2},
    };
    for (const Case& c : cases) {
        // The window refers to the engine, so it has to go before SetUp replaces the engine. Each
        // case needs a new engine, since one that was told to quit could not serve the next.
        window_.reset();
        SetUp();
        SdlWindow& window = Open(true, 200, 200);
        window.SetFrameCallback([&](SdlWindow& w, std::int64_t frame) {
            if (frame == 3) c.act(w);
        });
        EXPECT_EQ(window.Run(100), c.frames) << c.name;
        // A frame count only pauses the loop; the other ways end it for good.
        EXPECT_EQ(window.RunFrame(), c.frames == 100) << c.name;
    }
}

}  // namespace
