#pragma once

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/ScaledCopies.h"
#include "platform/sdl/ScreenPlacement.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextureCache.h"

namespace engine {
class Camera;
}

namespace platform {

// Draws the node tree through every camera with SDL's renderer, straight into the window.
//
// Each camera clears its viewport when it asks to, then draws what it sees back to front, each
// quad projected by the camera's matrices, clipped to the viewport here (not by SDL's clip
// rectangle) and drawn in its tint colour: rectangles along the screen's axes are copied
// (opaque pictures without blending), everything else goes through SDL_RenderGeometry.
//
// A frame is first written down as a list of drawing commands. When the list is the same as
// the last frame's and no picture changed, nothing is drawn or shown: the window keeps what it
// shows. With the software renderer, whose window keeps its pixels, a frame that differs in a
// few commands is drawn again only inside the rectangles where they draw, now or before. The list
// of the frame last drawn is kept, so that reading the frame back (for a screenshot) draws it once
// more into a picture of its own; the window is never read.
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
    // Shows the frame drawn in the window, when one was drawn since the last time.
    void Present();
    // The window must be drawn again at the next frame (it was uncovered, or changed).
    void Invalidate() { invalid_ = true; }
    // The last frame drawn (empty before the first): the software renderer's window as it is,
    // else the frame drawn anew.
    std::optional<engine::Image> ReadPixels();
    // The last frame drawn once more, whole, into a picture of its own (with SDL's triangles).
    std::optional<engine::Image> DrawAnew();
    // The window's picture as Present shows it: the frame in its placement between the bars.
    std::optional<engine::Image> ReadPresented();
    // Writes the window's picture as PNG; says why not on the diagnostics stream.
    bool SaveScreenshot(const std::filesystem::path& path);
    // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): make them again when next used.
    void DeviceReset();

    FontLibrary& fonts() { return fonts_; }
    TextCache& texts() { return texts_; }
    TextureCache& textures() { return textures_; }
    ScaledCopies& scaledCopies() { return scaled_; }
    // Geometry calls of the last frame (batches of items that share a texture).
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    // Items of the last frame drawn as copied rectangles rather than triangles.
    int copies() const { return copies_; }
    // Frames drawn into the window (whole, or only where they changed), and frames left as
    // they were because nothing changed.
    std::int64_t framesDrawn() const { return framesDrawn_; }
    std::int64_t framesDrawnInPart() const { return framesDrawnInPart_; }
    std::int64_t framesUnchanged() const { return framesUnchanged_; }
    // Rectangles along the screen's axes are copied (the default); off, everything goes through
    // SDL_RenderGeometry (to compare the two).
    void SetCopyRectangles(bool copy) { copyRectangles_ = copy; }
    // The software renderer's triangles are drawn by the game into the window's pixels (the
    // default); off, by SDL (to compare the two).
    void SetOwnTriangles(bool own) { ownTriangles_ = own; }

private:
    // In a page: the drawn parts of the frame shown on the canvas; false elsewhere.
    bool PresentOnCanvas();

    // One step of a frame, as the frame is written down and compared with the last one.
    struct Command {
        enum class Kind : std::uint8_t { Fill, Copy, Geometry };
        Kind kind = Kind::Fill;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        std::uint8_t flip = SDL_FLIP_NONE;
        SDL_Color color{255, 255, 255, 255};
        SDL_Texture* texture = nullptr;
        std::uintptr_t pixels = 0;             // the texture's PixelsSerial
        SDL_Rect source{};                     // Copy: the texels shown
        SDL_FRect target{};                    // Fill and Copy
        int firstVertex = 0, vertexCount = 0;  // Geometry
        int firstIndex = 0, indexCount = 0;
        int firstPiece = 0, pieceCount = 0;  // the items of a Geometry batch
        bool operator==(const Command& other) const;
    };
    // The corners of one item of a Geometry batch.
    struct Piece {
        int firstVertex = 0, vertexCount = 0;
        bool operator==(const Piece&) const = default;
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<Piece> pieces;
        int width = 0, height = 0;
        bool operator==(const Frame& other) const;
        void Clear();
    };

    void Write(engine::Engine& engine, Frame& frame);
    void WriteItems(const DrawBatch& batch, Frame& frame);
    bool WriteCopy(SDL_Texture* texture, const DrawList::AxisRect& rect, SDL_Color color,
                   Frame& frame);
    // Draws the frame's commands on the renderer's current target, with scaled copies where
    // there are some; with `area`, only what reaches into it (the clip rectangle set to it).
    void Run(const Frame& frame, const SDL_Rect* area = nullptr);
    // Draws `count` indices of a Geometry command from `firstIndex` on, inside `area` when
    // given: into the window's pixels without SDL where they can be (windowSurface_ set).
    void DrawTriangles(const Frame& frame, const Command& c, int firstIndex, int count,
                       const SDL_Rect* area);
    // Whether the first of the frame's commands paints every pixel of `area` opaquely.
    static bool StartsFilled(const Frame& frame, const SDL_Rect& area);
    // An opaque fill straight into the window's pixels (windowSurface_ set), inside `area`
    // when given; false when it is left to SDL.
    bool FillOpaque(const Frame& frame, const SDL_FRect& target, SDL_Color color,
                    const SDL_Rect* area);
    // Where the frame's pixels lie in the window's (the placement's offset) and the part of them
    // a command may draw in (`area` when given), once SDL has drawn what it still has queued.
    struct WindowPart {
        SDL_Rect clip{};
        int dx = 0, dy = 0;
    };
    WindowPart StraightIntoTheWindow(const Frame& frame, const SDL_Rect* area);
    // Marks the scaled copies that `frame` shows as in use (the software renderer's).
    void KeepScaledCopies(const Frame& frame);
    // The parts of the window where `next` draws other pixels than `last`, as rectangles in
    // whole pixels; false when that is most of the screen or cannot be told.
    static bool ChangedAreas(const Frame& last, const Frame& next, std::vector<SDL_Rect>& areas);
    static SDL_FRect PieceBounds(const Frame& frame, const Piece& piece);
    bool EnsureReadTarget(int width, int height);

    SDL_Renderer* renderer_;
    std::ostream& diagnostics_;
    FontLibrary fonts_;
    TextureCache textures_;
    TextCache texts_;
    ScaledCopies scaled_;
    bool software_ = false;  // SDL's software renderer, which scales pictures every time
    // The software renderer's window pixels while a frame is drawn into them, for the triangles
    // and fills drawn without SDL; null otherwise.
    SDL_Surface* windowSurface_ = nullptr;
    // What the draw list asks for, set up once: no function object is made per frame.
    const engine::TextureLibrary* library_ = nullptr;
    DrawList::TextureSource textureSource_;
    DrawList::TextSource textSource_;
    // Kept from frame to frame, so that a steady frame allocates nothing.
    std::vector<NodeEntry> nodes_;
    std::vector<engine::Camera*> cameras_;
    DrawBatch batch_;
    Frame frame_;  // being written
    Frame shown_;  // last drawn into the window
    std::vector<SDL_Rect> areas_;
    // What Present shows anew: the window's rectangles drawn since the last time, or all of it.
    std::vector<SDL_Rect> presentAreas_;
    bool presentWhole_ = false;
    bool hasFrame_ = false;
    bool presentPending_ = false;
    bool invalid_ = true;
    SDL_Texture* readTarget_ = nullptr;  // made for the first read back
    int readWidth_ = 0, readHeight_ = 0;
    int drawCalls_ = 0;
    int itemsDrawn_ = 0;
    int copies_ = 0;
    std::int64_t framesDrawn_ = 0;
    std::int64_t framesDrawnInPart_ = 0;
    std::int64_t framesUnchanged_ = 0;
    bool copyRectangles_ = true;
    bool ownTriangles_ = true;
    std::optional<ScreenPlacement> placement_;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
};

}  // namespace platform
