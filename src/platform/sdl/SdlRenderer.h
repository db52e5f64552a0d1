#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/ScreenPlacement.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

struct SDL_Color;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Draws the node tree through every camera with SDL's renderer. A frame is drawn into a picture
// of the engine's screen size, which Present() then shows in the window; so what was last drawn
// can always be read back, whatever the window's own buffers keep after presenting.
//
// Each camera clears its viewport when it asks to, then draws what it sees back to front, each
// quad projected by the camera's matrices, clipped to the viewport here (not by SDL's clip
// rectangle) and drawn with SDL_RenderGeometry in its tint colour.
class SdlRenderer final : public engine::Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::ostream& diagnostics);
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    ~SdlRenderer() override;

    void Draw(engine::Engine& engine) override;
    // Where the frame goes in the window's `width` x `height` pixels; the rest is black bars.
    // Unset, the frame fills the window.
    void SetPlacement(const ScreenPlacement& placement, int width, int height);
    // Shows the last frame in the window, in its placement, scaled to it if the sizes differ.
    void Present();
    // The last frame drawn (empty before the first).
    std::optional<engine::Image> ReadPixels();
    // The window's picture as Present shows it: the frame in its placement between the bars.
    std::optional<engine::Image> ReadPresented();
    // Writes the window's picture as PNG; says why not on the diagnostics stream.
    bool SaveScreenshot(const std::filesystem::path& path);
    // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): make them again when next used.
    void DeviceReset();

    FontLibrary& fonts() { return fonts_; }
    TextCache& texts() { return texts_; }
    TextureCache& textures() { return textures_; }
    // Geometry calls of the last frame (batches of items that share a texture).
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    // Items of the last frame drawn as copied rectangles rather than triangles.
    int copies() const { return copies_; }
    // Rectangles along the screen's axes are copied (the default); off, everything goes through
    // SDL_RenderGeometry (to compare the two).
    void SetCopyRectangles(bool copy) { copyRectangles_ = copy; }

private:
    bool EnsureTarget(int width, int height);
    void DrawItems(const std::vector<DrawItem>& items);
    bool CopyRectangle(SDL_Texture* texture, const DrawList::AxisRect& rect, SDL_Color color,
                       const std::function<void()>& flush);

    SDL_Renderer* renderer_;
    std::ostream& diagnostics_;
    FontLibrary fonts_;
    TextureCache textures_;
    TextCache texts_;
    SDL_Texture* target_ = nullptr;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    bool drawn_ = false;
    int drawCalls_ = 0;
    int itemsDrawn_ = 0;
    int copies_ = 0;
    bool copyRectangles_ = true;
    std::optional<ScreenPlacement> placement_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
};

}  // namespace platform
