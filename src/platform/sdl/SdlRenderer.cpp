/*
 * Draws the engine's cameras by way of a list of plain commands: fills, picture copies and
 * triangle batches. Draw writes the list into frame_, compares it with shown_, the list last
 * drawn, and returns at once when the two are equal; otherwise it swaps them and runs the new one,
 * with a software renderer just in the areas that differ. What was drawn waits in presentAreas_ or
 * presentWhole_ until Present puts it on the window. Pictures read back and screenshots come from
 * shown_ too. Both lists hold bare texture pointers, so dropping the textures means dropping
 * shown_ as well, as DeviceReset does.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "platform/sdl/CanvasPresent.h"
#include "platform/sdl/PictureSerial.h"
#include "platform/sdl/SoftwareTriangles.h"

namespace platform {

namespace {

// Clamps first, since a value outside 0 to 1 would wrap round in the cast to eight bits. Halves
// round up: 0.5 gives 127.5 and so 128.
Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(engine::Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Compares floats exactly, so a move by a fraction of a pixel counts as a change and is drawn.
bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           SameColor(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

// Compares the offsets into the frame's arrays too, so a batch that merely starts later in the
// arrays is unequal here. That is why ChangedAreas uses this for fills and copies but compares
// batches item by item. `pixels` tells apart two pictures that had the same address one after the
// other.
bool SdlRenderer::Command::operator==(const Command& o) const {
    return kind == o.kind && blend == o.blend && flip == o.flip && SameColor(color, o.color) &&
           texture == o.texture && pixels == o.pixels && source.x == o.source.x &&
           source.y == o.source.y && source.w == o.source.w && source.h == o.source.h &&
           target.x == o.target.x && target.y == o.target.y && target.w == o.target.w &&
           target.h == o.target.h && firstVertex == o.firstVertex && vertexCount == o.vertexCount &&
           firstIndex == o.firstIndex && indexCount == o.indexCount && firstPiece == o.firstPiece &&
           pieceCount == o.pieceCount;
}

// Commands hold offsets, not corners, so equal commands alone do not prove an equal picture: the
// vertices, indices and pieces have to match as well. The four-iterator std::equal also covers
// lists of different length.
bool SdlRenderer::Frame::operator==(const Frame& o) const {
    return width == o.width && height == o.height && commands == o.commands &&
           std::equal(vertices.begin(), vertices.end(), o.vertices.begin(), o.vertices.end(),
                      SameVertex) &&
           indices == o.indices && pieces == o.pieces;
}

// Clearing a vector keeps its memory, and Draw swaps the two frames, so a steady scene soon stops
// allocating. The zero size makes ReadPixels and DrawAnew answer that there is nothing to read.
void SdlRenderer::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
    pieces.clear();
    width = height = 0;
}

// `renderer` is borrowed: nothing here destroys it, and it must outlive this object, whose
// textures belong to it. If SDL cannot describe the renderer, software_ stays false and whole
// frames are drawn.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::ostream& diagnostics)
    : renderer_(renderer),
      diagnostics_(diagnostics),
      fonts_(diagnostics),
      textures_(renderer, diagnostics),
      texts_(renderer, fonts_),
      scaled_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Scaled copies are found by their source's address, so they must go when that texture goes or
    // gets new pixels; otherwise a later texture at the same address would be drawn with the old
    // picture.
    textures_.onForget = [this](SDL_Texture* texture) { scaled_.Forget(texture); };
    texts_.onForget = [this](SDL_Texture* texture) { scaled_.Forget(texture); };
    // Reads library_ at the time of the call, so Write has to set it before it builds a batch.
    textureSource_ = [this](const std::string& name) { return textures_.Get(*library_, name); };
    textSource_ = [this](const engine::Text& text, int pixels) { return texts_.Get(text, pixels); };
}

// Empties the caches while all members are still alive, because the onForget hooks reach from
// textures_ and texts_ into scaled_.
SdlRenderer::~SdlRenderer() {
    scaled_.Clear();
    texts_.Clear();
    textures_.Clear();
    if (readTarget_) SDL_DestroyTexture(readTarget_);
}

void SdlRenderer::DeviceReset() {
    scaled_.Clear();
    texts_.Clear();
    textures_.Clear();
    if (readTarget_) SDL_DestroyTexture(readTarget_);
    readTarget_ = nullptr;
    // With the size back at zero, the next read makes a new target instead of taking the old one
    // as fitting.
    readWidth_ = readHeight_ = 0;
    // The frame last drawn named textures that are gone.
    shown_.Clear();
    // Nothing can be read back until the next Draw, which then starts from a cleared window and
    // draws everything.
    hasFrame_ = false;
    invalid_ = true;
}

// Order matters throughout: the caches start their frame before Write asks them for pictures, the
// lists are compared before they are swapped, and the window surface is held just while commands
// run.
void SdlRenderer::Draw(engine::Engine& engine) {
    const engine::Screen& screen = engine.screen();
    drawCalls_ = itemsDrawn_ = copies_ = 0;
    // A window without area leaves shown_ and the pending present as they were; just the counters
    // have gone to zero.
    if (screen.width <= 0 || screen.height <= 0) return;
    texts_.BeginFrame();
    if (software_) scaled_.BeginFrame();
    Write(engine, frame_);
    // Comes before the test for an unchanged frame, so that pictures standing still go on being
    // asked for. Otherwise their copies would age and be dropped during a long still scene.
    if (software_) KeepScaledCopies(frame_);
    // A picture made or changed since the last frame is a command that differs: it is drawn
    // anew where it shows, as what moved is.
    if (hasFrame_ && !invalid_ && frame_ == shown_) {
        // presentPending_ is not set here, so a Present after this has nothing to do unless an
        // earlier Draw is still waiting for it.
        ++framesUnchanged_;
        return;
    }
    // Only where it changed, when the window still holds the last frame and it is the
    // software renderer's, which keeps the window's pixels from one frame to the next.
    const bool inPart = software_ && hasFrame_ && !invalid_ && ChangedAreas(shown_, frame_, areas_);
    // From here on shown_ is the new frame and frame_ holds the old one, whose memory the next
    // Write uses again.
    std::swap(frame_, shown_);
    hasFrame_ = true;
    invalid_ = false;

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL_RenderClear ignores viewport and clip, so this blackens the bars beside the game as
    // well. A partial draw leaves the bars as they are, which holds because SetPlacement asks for
    // a whole draw when they move.
    if (!inPart) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // The viewport shifts the origin, so commands, areas and clip rectangles can all be counted
    // from the top left of the game's screen.
    if (placement_) {
        const SDL_Rect to{placement_->x, placement_->y, placement_->width, placement_->height};
        SDL_RenderSetViewport(renderer_, &to);
    }
    // Fetched for each draw, since SDL replaces the window's surface when the window changes size.
    // When it stays null, fills and triangles go through SDL.
    if (software_ && ownTriangles_) {
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
        windowSurface_ = SoftwareTriangles::CanDraw(surface) ? surface : nullptr;
    }
    if (inPart) {
        for (const SDL_Rect& area : areas_) {
            // From black, as the whole frame starts, unless the frame's first step already
            // fills the area (a camera's background): each pixel costs most where it is first
            // written, so it is written once.
            SDL_RenderSetClipRect(renderer_, &area);
            const SDL_FRect black{float(area.x), float(area.y), float(area.w), float(area.h)};
            // Three ways to a black ground, cheapest first: none needed, straight into the
            // window's pixels, or through SDL when there is no surface to write to or the direct
            // fill declines.
            if (!StartsFilled(shown_, area) && !FillOpaque(shown_, black, {0, 0, 0, 255}, &area)) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderFillRect(renderer_, &area);
            }
            Run(shown_, &area);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
        ++framesDrawnInPart_;
        // Areas are counted on the game's screen, but the window is updated in its own pixels:
        // with the game at x = 100, the area (10, 20, 30, 40) becomes (110, 20, 30, 40). The list
        // is added to, not replaced, so two draws before one Present both get shown.
        const int dx = placement_ ? placement_->x : 0, dy = placement_ ? placement_->y : 0;
        for (const SDL_Rect& area : areas_)
            presentAreas_.push_back({area.x + dx, area.y + dy, area.w, area.h});
    } else {
        Run(shown_);
        presentWhole_ = true;
    }
    // Must not outlast the draw: DrawAnew runs the same commands into a texture, and with a
    // surface still set its fills and triangles would land in the window instead.
    windowSurface_ = nullptr;
    SDL_RenderSetViewport(renderer_, nullptr);
    presentPending_ = true;
    ++framesDrawn_;
}

// Writes the cameras in the order the engine gives them, each with its background first and its
// items after it, so a later camera covers an earlier one. Nothing is drawn here; text and picture
// textures may be made on the way.
void SdlRenderer::Write(engine::Engine& engine, Frame& frame) {
    const engine::Screen& screen = engine.screen();
    frame.Clear();
    frame.width = screen.width;
    frame.height = screen.height;
    library_ = &engine.textures();
    DrawList::Collect(engine, nodes_);
    engine.cameras(cameras_);
    for (engine::Camera* camera : cameras_) {
        if (!camera->isActiveAndEnabled()) continue;
        if (camera->clearBackground) {
            engine::Rect r = camera->pixelRect();
            // Camera rectangles count upwards from the bottom, SDL downwards from the top: on a
            // screen 800 high, y = 0 and height 200 give top 600 and bottom 800. The edges are
            // rounded, not the size, so two cameras that share an edge at 100.5 both put it at 101
            // and leave no gap.
            int left = int(std::lround(r.x)), right = int(std::lround(r.x + r.width));
            int top = screen.height - int(std::lround(r.y + r.height));
            int bottom = screen.height - int(std::lround(r.y));
            if (right > left && bottom > top) {
                Command fill;
                fill.kind = Command::Kind::Fill;
                fill.blend = SDL_BLENDMODE_NONE;
                fill.color = ToSdl(camera->background);
                // A background hides what is below it whatever alpha the camera's colour has.
                // Being opaque, it also lets StartsFilled spare the black fill under it.
                fill.color.a = 255;
                fill.target = {float(left), float(top), float(right - left), float(bottom - top)};
                frame.commands.push_back(fill);
            }
        }
        DrawList::Build(nodes_, *camera, screen.height, textureSource_, textSource_, batch_);
        WriteItems(batch_, frame);
    }
}

// Follows batch.order strictly, since later items cover earlier ones: a batch takes on neighbours
// in that order and is never reopened once another command has come between. A batch may run on
// from one camera to the next when no fill parts them and the texture is the same.
void SdlRenderer::WriteItems(const DrawBatch& batch, Frame& frame) {
    // Items in a row that share a texture go to SDL in one call; rectangles along the screen's
    // axes are copied instead, which the software renderer does far faster than triangles.
    for (std::uint32_t index : batch.order) {
        const DrawQuad& item = batch.quads[index];
        const SDL_Color color = ToSdl(item.color);
        if (const auto rect =
                copyRectangles_ ? DrawList::AxisAligned({item.polygon.begin(), item.polygon.end()})
                                : std::nullopt) {
            // A refusal is not a loss: the item then goes on below as triangles.
            if (WriteCopy(item.texture, *rect, color, frame)) {
                ++itemsDrawn_;
                continue;
            }
        }
        if (frame.commands.empty() || frame.commands.back().kind != Command::Kind::Geometry ||
            frame.commands.back().texture != item.texture) {
            Command batchStart;
            batchStart.kind = Command::Kind::Geometry;
            batchStart.blend = SDL_BLENDMODE_BLEND;
            batchStart.texture = item.texture;
            batchStart.pixels = PixelsSerial(item.texture);
            batchStart.firstVertex = int(frame.vertices.size());
            batchStart.firstIndex = int(frame.indices.size());
            frame.commands.push_back(batchStart);
            ++drawCalls_;
        }
        Command& geometry = frame.commands.back();
        // A new batch has no pieces yet, so its first item fixes where they start. Pieces keep the
        // place of their vertices in the whole frame, unlike the indices below.
        if (geometry.pieceCount == 0) geometry.firstPiece = int(frame.pieces.size());
        frame.pieces.push_back({int(frame.vertices.size()), int(item.polygon.size())});
        ++geometry.pieceCount;
        // Indices count from the batch's own first vertex, because DrawTriangles hands over the
        // vertices from there. With the batch starting at vertex 8 and 12 vertices in the frame,
        // this item's first corner is number 4.
        const int first = int(frame.vertices.size()) - geometry.firstVertex;
        for (const DrawVertex& v : item.polygon) {
            frame.vertices.push_back({{v.position.x, v.position.y}, color, {v.uv.x, v.uv.y}});
        }
        // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3). It fills the
        // shape properly when the polygon is convex; fewer than three corners add no index.
        for (int i = 1; i + 1 < int(item.polygon.size()); ++i) {
            frame.indices.insert(frame.indices.end(), {first, first + i, first + i + 1});
        }
        geometry.vertexCount = int(frame.vertices.size()) - geometry.firstVertex;
        geometry.indexCount = int(frame.indices.size()) - geometry.firstIndex;
        ++itemsDrawn_;
    }
}

// Writes one upright rectangle as a fill or a copy. Answers false, with nothing added to the
// frame, when the texture cannot be queried or the part lies outside it.
bool SdlRenderer::WriteCopy(SDL_Texture* texture, const DrawList::AxisRect& r, SDL_Color color,
                            Frame& frame) {
    Command copy;
    copy.target = {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    copy.color = color;
    if (!texture) {
        copy.kind = Command::Kind::Fill;
        // Without see-through colour the fill can skip blending, and Run may then write it
        // straight into the window.
        copy.blend = color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        frame.commands.push_back(copy);
        ++drawCalls_;
        ++copies_;
        return true;
    }
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
    // The part of the picture shown, in whole texels as SDL copies them.
    const float u = std::min(r.u0, r.u1) * float(width), v = std::min(r.v0, r.v1) * float(height);
    // Taking the smaller end and the distance gives the same part for a mirrored picture: in a
    // texture 64 wide, u from 0.25 to 0.75 and from 0.75 to 0.25 both give x = 16 and w = 32. The
    // mirroring goes into `flip`.
    const float uw = std::fabs(r.u1 - r.u0) * float(width);
    const float vh = std::fabs(r.v1 - r.v0) * float(height);
    SDL_Rect source{int(std::lround(u)), int(std::lround(v)), int(std::lround(uw)),
                    int(std::lround(vh))};
    // At least one texel and not past the edge: x = 63 and w = 2 in a width of 64 become w = 1. A
    // start beyond the picture also comes out as one texel here, which is why the start is tested
    // afterwards.
    source.w = std::max(1, std::min(source.w, width - source.x));
    source.h = std::max(1, std::min(source.h, height - source.y));
    if (source.x < 0 || source.y < 0 || source.x >= width || source.y >= height) return false;
    copy.kind = Command::Kind::Copy;
    copy.texture = texture;
    copy.pixels = PixelsSerial(texture);
    copy.source = source;
    copy.flip = std::uint8_t((r.u0 > r.u1 ? SDL_FLIP_HORIZONTAL : 0) |
                             (r.v0 > r.v1 ? SDL_FLIP_VERTICAL : 0));
    // An opaque picture drawn without see-through tint covers what is below: no blending.
    copy.blend =
        color.a == 255 && textures_.IsOpaque(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    frame.commands.push_back(copy);
    ++drawCalls_;
    ++copies_;
    return true;
}

namespace {

// Whether what covers `r` may draw a pixel of `area`: a pixel of slack for SDL's rounding.
bool Meets(const SDL_FRect& r, const SDL_Rect& area) {
    // The comparison is strict: for an area from x = 10 to 20, a rectangle starting at 20.5 still
    // meets it, one starting at 21 does not.
    return r.x - 1 < float(area.x + area.w) && r.x + r.w + 1 > float(area.x) &&
           r.y - 1 < float(area.y + area.h) && r.y + r.h + 1 > float(area.y);
}

}  // namespace

void SdlRenderer::KeepScaledCopies(const Frame& frame) {
    // Every picture of the frame that is drawn scaled keeps its copy while it is on the screen,
    // whether or not this frame draws it (it may be drawn only where something moved).
    for (const Command& c : frame.commands) {
        // Leaves out the same copies as Run does, and cuts the size to whole pixels in the same
        // way. The two must agree, or the copies kept here would not be the ones Run asks for.
        if (c.kind != Command::Kind::Copy || c.flip != SDL_FLIP_NONE) continue;
        const int width = int(c.target.w), height = int(c.target.h);
        if (width != c.source.w || height != c.source.h) {
            // The answer is not needed; asking is what marks the copy as in use, or makes it on
            // the second frame running.
            scaled_.Get(c.texture, c.source.x, c.source.y, c.source.w, c.source.h, width, height);
        }
    }
}

// Draws a frame's commands in order on the current target, all of them or those that reach into
// `area`. The caller sets target, viewport and clip beforehand: the tests against `area` merely
// save work, and it is the clip that stops SDL from drawing outside it.
void SdlRenderer::Run(const Frame& frame, const SDL_Rect* area) {
    for (const Command& c : frame.commands) {
        // Drawing only inside `area`: what lies wholly outside it is not handed to SDL at all,
        // whose software renderer sets up every copy and triangle before it clips.
        if (area && c.kind != Command::Kind::Geometry && !Meets(c.target, *area)) continue;
        switch (c.kind) {
            case Command::Kind::Fill:
                // Opaque fills are first tried straight on the window's pixels, which need no
                // blending; see-through ones and refused ones take SDL's way below.
                if ((c.blend == SDL_BLENDMODE_NONE || c.color.a == 255) &&
                    FillOpaque(frame, c.target, c.color, area)) {
                    break;
                }
                SDL_SetRenderDrawBlendMode(renderer_, c.blend);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(renderer_, &c.target);
                break;
            case Command::Kind::Copy: {
                SDL_Texture* texture = c.texture;
                const SDL_Rect* source = &c.source;
                // The software renderer copies at the drawn size, in whole pixels, as it would
                // scale: the picture already of that size draws the same pixels unscaled.
                SDL_Rect whole;
                if (software_ && c.flip == SDL_FLIP_NONE) {
                    const int width = int(c.target.w), height = int(c.target.h);
                    if (width != c.source.w || height != c.source.h) {
                        if (SDL_Texture* scaled =
                                scaled_.Get(c.texture, c.source.x, c.source.y, c.source.w,
                                            c.source.h, width, height)) {
                            texture = scaled;
                            // `whole` is declared outside these blocks because `source` points to
                            // it until the copy is drawn.
                            whole = {0, 0, width, height};
                            source = &whole;
                        }
                    }
                }
                // Blending and tint are kept in the texture, not in the call, so they are set for
                // each copy: the same picture may have been drawn with another tint just before.
                SDL_SetTextureBlendMode(texture, c.blend);
                SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(texture, c.color.a);
                SDL_RenderCopyExF(renderer_, texture, source, &c.target, 0, nullptr,
                                  SDL_RendererFlip(c.flip));
                break;
            }
            case Command::Kind::Geometry:
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                if (c.texture) {
                    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                    // The tint of a batch is in its vertices, so the texture's own tint, which a
                    // copy may have left behind, goes back to neutral.
                    SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(c.texture, 255);
                }
                if (!area) {
                    DrawTriangles(frame, c, c.firstIndex, c.indexCount, nullptr);
                    break;
                }
                // The batch's items that reach into the area, in runs of neighbours: an item of
                // n corners has n - 2 triangles, its indices follow those of the item before.
                {
                    // `index` walks over all items, drawn or not, while runStart marks where the
                    // current run began, or is -1 between runs. Items of 4, 4 and 5 corners have
                    // 6, 6 and 9 indices: if the first two meet the area and the third does not,
                    // one call draws indices 0 to 11 of the batch.
                    int index = c.firstIndex, runStart = -1;
                    auto drawRun = [&](int end) {
                        if (runStart >= 0 && end > runStart)
                            DrawTriangles(frame, c, runStart, end - runStart, area);
                        runStart = -1;
                    };
                    for (int k = 0; k < c.pieceCount; ++k) {
                        const Piece& piece = frame.pieces[std::size_t(c.firstPiece + k)];
                        // Has to give the same number as the fan in WriteItems, including none for
                        // fewer than three corners; otherwise all later items would be drawn from
                        // the wrong indices.
                        const int count = 3 * std::max(0, piece.vertexCount - 2);
                        if (Meets(PieceBounds(frame, piece), *area)) {
                            if (runStart < 0) runStart = index;
                        } else {
                            drawRun(index);
                        }
                        index += count;
                    }
                    // A run that reaches the last item has no miss after it to end it, so it is
                    // drawn here.
                    drawRun(index);
                }
                break;
        }
    }
}

// Draws `count` indices of a batch, starting at `firstIndex` of the whole frame. It first tries
// the window's pixels directly, which needs a surface and, for a textured batch, the picture's
// image in memory; if either is lacking or the direct way declines, SDL draws the same triangles.
void SdlRenderer::DrawTriangles(const Frame& frame, const Command& c, int firstIndex, int count,
                                const SDL_Rect* area) {
    const SDL_Vertex* vertices = frame.vertices.data() + c.firstVertex;
    const int* indices = frame.indices.data() + firstIndex;
    const engine::Image* image = c.texture ? textures_.ImageOf(c.texture) : nullptr;
    if (windowSurface_ && (!c.texture || image)) {
        const WindowPart part = StraightIntoTheWindow(frame, area);
        if (SoftwareTriangles::Draw(windowSurface_, part.clip, float(part.dx), float(part.dy),
                                    image, vertices, indices, count)) {
            return;
        }
    }
    SDL_RenderGeometry(renderer_, c.texture, vertices, c.vertexCount, indices, count);
}

// Looks at the first command alone, since a later fill might cover something already drawn. A
// partly covered area counts as not filled.
bool SdlRenderer::StartsFilled(const Frame& frame, const SDL_Rect& area) {
    if (frame.commands.empty()) return false;
    const Command& first = frame.commands.front();
    if (first.kind != Command::Kind::Fill ||
        !(first.blend == SDL_BLENDMODE_NONE || first.color.a == 255)) {
        return false;
    }
    // The pixels SDL fills for it: its corners truncated.
    const SDL_Rect filled{int(first.target.x), int(first.target.y), int(first.target.w),
                          int(first.target.h)};
    SDL_Rect inside{};
    // The area lies wholly inside the fill exactly when cutting it to the fill leaves it
    // unchanged.
    return SDL_IntersectRect(&filled, &area, &inside) && SDL_RectEquals(&inside, &area);
}

// Does not look at the alpha itself: callers pass colours that may replace what is below. False
// means nothing was drawn and the caller has to fill through SDL.
bool SdlRenderer::FillOpaque(const Frame& frame, const SDL_FRect& target, SDL_Color color,
                             const SDL_Rect* area) {
    if (!windowSurface_) return false;
    const WindowPart part = StraightIntoTheWindow(frame, area);
    return SoftwareTriangles::Fill(windowSurface_, part.clip, part.dx, part.dy, target, color);
}

// Gives the offset and clip for writing into the window without SDL. The flush comes first because
// SDL queues its drawing: an earlier command carried out late would cover what is written
// directly.
SdlRenderer::WindowPart SdlRenderer::StraightIntoTheWindow(const Frame& frame,
                                                           const SDL_Rect* area) {
    // After what SDL still has queued for the window's pixels.
    SDL_RenderFlush(renderer_);
    WindowPart part;
    part.dx = placement_ ? placement_->x : 0;
    part.dy = placement_ ? placement_->y : 0;
    // The clip is cut on the game's screen and moved to the window afterwards. On a screen 600
    // wide placed at x = 100, the area (590, 0, 20, 10) is cut to a width of 10 and becomes (690,
    // 0, 10, 10).
    part.clip = {0, 0, frame.width, frame.height};
    if (area) SDL_IntersectRect(area, &part.clip, &part.clip);
    part.clip.x += part.dx;
    part.clip.y += part.dy;
    return part;
}

SDL_FRect SdlRenderer::PieceBounds(const Frame& frame, const Piece& piece) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < piece.vertexCount; ++i) {
        const SDL_FPoint& p = frame.vertices[std::size_t(piece.firstVertex + i)].position;
        // The first corner sets the bounds; starting from zero would stretch each item's box to
        // the screen's corner. A piece without corners gives an empty box, which ChangedAreas
        // passes over.
        x0 = i == 0 ? p.x : std::min(x0, p.x);
        y0 = i == 0 ? p.y : std::min(y0, p.y);
        x1 = i == 0 ? p.x : std::max(x1, p.x);
        y1 = i == 0 ? p.y : std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Finds where two frames differ by walking both command lists side by side, and collects
// rectangles that do not touch each other. False means the whole frame has to be drawn, and
// `areas` is then of no use; true with no areas means that nothing visible changed.
bool SdlRenderer::ChangedAreas(const Frame& last, const Frame& next, std::vector<SDL_Rect>& areas) {
    // Beyond this many rectangles, or this share of the screen, the whole frame is drawn.
    constexpr std::size_t kMaxAreas = 24;
    constexpr double kMaxShare = 0.5;
    // How far ahead a command is looked for when the lists part: what came or went between.
    constexpr std::size_t kLookAhead = 12;
    areas.clear();
    if (last.width != next.width || last.height != next.height) return false;
    // Whole pixels around what a command covers, a pixel more for the pixels that SDL rounds.
    auto add = [&](const SDL_FRect& r) {
        // Written as a negated test so that a size that is not a number is dropped along with
        // empty ones.
        if (!(r.w > 0 && r.h > 0)) return;
        // For x = 10.2 and w = 5, the covered pixels 10 to 15 become 9 to 16, so x = 9 and w = 8.
        SDL_Rect area{int(std::floor(r.x)) - 1, int(std::floor(r.y)) - 1, 0, 0};
        area.w = int(std::ceil(r.x + r.w)) + 1 - area.x;
        area.h = int(std::ceil(r.y + r.h)) + 1 - area.y;
        SDL_Rect inside{};
        const SDL_Rect screen{0, 0, next.width, next.height};
        if (!SDL_IntersectRect(&area, &screen, &inside)) return;
        // Joined with any rectangle it touches, so that no pixel is drawn twice in a frame.
        for (std::size_t i = 0; i < areas.size();) {
            // Grown by a pixel on each side so that rectangles lying edge to edge join as well:
            // (0, 0, 10, 10) and (10, 0, 5, 10) become (0, 0, 15, 10).
            SDL_Rect grown{areas[i].x - 1, areas[i].y - 1, areas[i].w + 2, areas[i].h + 2};
            if (SDL_HasIntersection(&grown, &inside)) {
                SDL_UnionRect(&areas[i], &inside, &inside);
                areas.erase(areas.begin() + std::ptrdiff_t(i));
                // The joined rectangle is larger and may now touch one that was passed before, so
                // the search starts over. It ends because each join takes one rectangle away.
                i = 0;
            } else {
                ++i;
            }
        }
        areas.push_back(inside);
    };
    auto addCommand = [&](const Frame& frame, const Command& c) {
        // A batch has no target of its own; its extent is that of its items, added one by one so
        // that two far apart do not mark all the space between them.
        if (c.kind != Command::Kind::Geometry) {
            add(c.target);
            return;
        }
        for (int k = 0; k < c.pieceCount; ++k)
            add(PieceBounds(frame, frame.pieces[std::size_t(c.firstPiece + k)]));
    };
    // Commands that may be the same step of the two frames, moved or changed.
    auto alike = [](const Command& a, const Command& b) {
        return a.kind == b.kind && a.texture == b.texture;
    };
    const std::vector<Command>& a = last.commands;
    const std::vector<Command>& b = next.commands;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Gives up early, before more work goes into joining rectangles that will not be used.
        if (areas.size() > kMaxAreas) return false;
        if (i < a.size() && j < b.size() && alike(a[i], b[j])) {
            const Command& ca = a[i++];
            const Command& cb = b[j++];
            if (ca.kind != Command::Kind::Geometry) {
                if (!(ca == cb)) {
                    // Both places are needed: the old one to uncover what was behind it, the new
                    // one to show it there.
                    add(ca.target);
                    add(cb.target);
                }
            } else if (ca.pieceCount != cb.pieceCount || ca.pixels != cb.pixels ||
                       ca.blend != cb.blend) {
                // Another picture (or way of drawing) under the same items: all of them.
                addCommand(last, ca);
                addCommand(next, cb);
            } else {
                // With equal counts the items are paired by position and their corners compared,
                // not their offsets, so a longer batch earlier in the frame does not make all
                // later ones look changed.
                for (int k = 0; k < ca.pieceCount; ++k) {
                    const Piece& pa = last.pieces[std::size_t(ca.firstPiece + k)];
                    const Piece& pb = next.pieces[std::size_t(cb.firstPiece + k)];
                    // The counts are compared first because this std::equal takes no end for the
                    // second list.
                    if (pa.vertexCount == pb.vertexCount &&
                        std::equal(last.vertices.begin() + pa.firstVertex,
                                   last.vertices.begin() + pa.firstVertex + pa.vertexCount,
                                   next.vertices.begin() + pb.firstVertex, SameVertex)) {
                        continue;
                    }
                    add(PieceBounds(last, pa));
                    add(PieceBounds(next, pb));
                }
            }
            continue;
        }
        // The lists part here: what one of them has and the other lacks draws changed pixels
        // in its place, up to where they meet again.
        std::size_t gone = 0, come = 0;
        // Takes the nearest meeting point. With A, B, C before and A, C now, the lists part at B
        // against C; one step ahead in the old list C matches, so B alone is gone and its place is
        // drawn again.
        for (std::size_t k = 1; k <= kLookAhead && !gone && !come; ++k) {
            if (j < b.size() && i + k < a.size() && alike(a[i + k], b[j]))
                gone = k;
            else if (i < a.size() && j + k < b.size() && alike(a[i], b[j + k]))
                come = k;
        }
        // No meeting point in reach: one command of each list is taken as changed, which also
        // keeps the loop moving and uses up the rest once the other list has ended.
        if (!gone && !come) {
            gone = i < a.size() ? 1 : 0;
            come = j < b.size() ? 1 : 0;
        }
        for (; gone > 0; --gone)
            addCommand(last, a[i++]);
        for (; come > 0; --come)
            addCommand(next, b[j++]);
    }
    if (areas.size() > kMaxAreas) return false;
    double area = 0;
    for (const SDL_Rect& r : areas)
        area += double(r.w) * double(r.h);
    // The rectangles do not overlap, so their sum is the true number of pixels. On a screen of 600
    // x 800 up to 240000 pixels are drawn in parts.
    return area <= kMaxShare * double(next.width) * double(next.height);
}

// Can be called again with the same values at no cost. A change of the window's size alone counts
// too, because the bars change with it even if the game's rectangle does not.
void SdlRenderer::SetPlacement(const ScreenPlacement& placement, int width, int height) {
    if (!placement_ || placement_->x != placement.x || placement_->y != placement.y ||
        placement_->width != placement.width || placement_->height != placement.height ||
        outputWidth_ != width || outputHeight_ != height) {
        invalid_ = true;
    }
    placement_ = placement;
    outputWidth_ = width;
    outputHeight_ = height;
}

// Shows what the draws since the last call left waiting, then empties that list whichever way it
// was shown.
void SdlRenderer::Present() {
    if (!presentPending_) return;
    if (software_ && PresentOnCanvas()) {
        presentAreas_.clear();
        presentWhole_ = false;
        presentPending_ = false;
        return;
    }
    // The software renderer's window shows its pixels anew only where they were drawn.
    SDL_Window* window = software_ && !presentWhole_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    // Flushed first, so that the queued drawing is in the surface before its rectangles go to the
    // window. If a step fails or no area is listed, the ordinary present below shows everything.
    const bool inPart =
        window && !presentAreas_.empty() && SDL_RenderFlush(renderer_) == 0 &&
        SDL_UpdateWindowSurfaceRects(window, presentAreas_.data(), int(presentAreas_.size())) == 0;
    if (!inPart) SDL_RenderPresent(renderer_);
    presentAreas_.clear();
    presentWhole_ = false;
    presentPending_ = false;
}

bool SdlRenderer::PresentOnCanvas() {
#ifdef __EMSCRIPTEN__
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || SDL_RenderFlush(renderer_) != 0) return false;
    std::vector<SDL_Rect> areas;
    // An empty list stands for the whole surface, which is why a partial present left with no area
    // returns before the call instead of passing its empty list on.
    if (!presentWhole_) {
        const SDL_Rect whole{0, 0, surface->w, surface->h};
        for (const SDL_Rect& area : presentAreas_) {
            SDL_Rect inside;
            if (SDL_IntersectRect(&area, &whole, &inside)) areas.push_back(inside);
        }
        if (areas.empty()) return true;  // nothing of it shows
    }
    return ShowOnCanvas(surface, areas);
#else
    return false;
#endif
}

// Answers the picture as the window shows it, bars included, by putting the frame into a black one
// of the window's size. With the game at x = 200 in the window, column 0 of the frame lands in
// column 200.
std::optional<engine::Image> SdlRenderer::ReadPresented() {
    std::optional<engine::Image> frame = ReadPixels();
    // A frame that fills the window is the window's picture; one of another size than its
    // placement is about to be drawn again (the window just changed) and is shown alone.
    if (!frame || !placement_ || frame->width != placement_->width ||
        frame->height != placement_->height ||
        (placement_->x == 0 && placement_->y == 0 && outputWidth_ == frame->width &&
         outputHeight_ == frame->height)) {
        return frame;
    }
    engine::Image window(outputWidth_, outputHeight_, engine::PackRGBA({0, 0, 0, 1}));
    for (int y = 0; y < frame->height; ++y) {
        const int wy = y + placement_->y;
        // The placement may reach beyond the window, so rows and columns outside it are cut off
        // rather than written past the image.
        if (wy < 0 || wy >= window.height) continue;
        for (int x = 0; x < frame->width; ++x) {
            const int wx = x + placement_->x;
            if (wx >= 0 && wx < window.width) window.at(wx, wy) = frame->at(x, y);
        }
    }
    return window;
}

bool SdlRenderer::EnsureReadTarget(int width, int height) {
    if (readTarget_ && width == readWidth_ && height == readHeight_) return true;
    if (readTarget_) SDL_DestroyTexture(readTarget_);
    readTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    width, height);
    // Zero after a failure, so that the stored size never describes a texture that was not made.
    readWidth_ = readTarget_ ? width : 0;
    readHeight_ = readTarget_ ? height : 0;
    if (!readTarget_) {
        diagnostics_ << "tessilo: the frame picture (" << width << " x " << height
                     << ") could not be made: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_SetTextureBlendMode(readTarget_, SDL_BLENDMODE_NONE);
    return true;
}

// Answers the last drawn frame without bars. Other renderers do not promise to keep the window's
// pixels once they are presented, so for them, and when the direct read fails, the frame is drawn
// once more.
std::optional<engine::Image> SdlRenderer::ReadPixels() {
    if (!hasFrame_ || shown_.width <= 0 || shown_.height <= 0) return std::nullopt;
    // The software renderer's window holds the frame last drawn, pixel for pixel (a window
    // still to be drawn again holds what it did before, and is drawn once more below).
    if (software_ && !invalid_) {
        const int dx = placement_ ? placement_->x : 0, dy = placement_ ? placement_->y : 0;
        int width = 0, height = 0;
        // The rectangle to read is counted from the window's corner, so the viewport that would
        // shift it has to go first.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        // Reads from the window just when the whole frame lies inside it; a part cut off would
        // leave pixels of the image unfilled.
        if (SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && dx >= 0 && dy >= 0 &&
            dx + shown_.width <= width && dy + shown_.height <= height) {
            engine::Image image(shown_.width, shown_.height);
            const SDL_Rect part{dx, dy, shown_.width, shown_.height};
            if (SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_ABGR8888,
                                     image.pixels.data(), image.width * 4) == 0) {
                return image;
            }
        }
    }
    return DrawAnew();
}

std::optional<engine::Image> SdlRenderer::DrawAnew() {
    if (!hasFrame_ || shown_.width <= 0 || shown_.height <= 0) return std::nullopt;
    if (!EnsureReadTarget(shown_.width, shown_.height)) return std::nullopt;
    // The frame shown, drawn once more into a picture of its own.
    engine::Image image(shown_.width, shown_.height);
    // No placement here: the target is exactly as large as the frame, which starts at its top left
    // corner.
    SDL_SetRenderTarget(renderer_, readTarget_);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Run(shown_);
    int status = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                      image.pixels.data(), image.width * 4);
    // Put back before the result is looked at, so that a failed read does not leave later drawing
    // going into the texture.
    SDL_SetRenderTarget(renderer_, nullptr);
    if (status != 0) {
        diagnostics_ << "tessilo: the frame could not be read back: " << SDL_GetError() << "\n";
        return std::nullopt;
    }
    return image;
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& path) {
    std::optional<engine::Image> image = ReadPresented();
    if (!image) {
        diagnostics_ << "tessilo: no frame has been drawn yet; screenshot " << path
                     << " not written\n";
        return false;
    }
    // The surface borrows the image's pixels instead of copying them, so it has to go before the
    // image does; being declared after it, it is destroyed first.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                           image->width * 4, SDL_PIXELFORMAT_ABGR8888),
        &SDL_FreeSurface);
    if (!surface || IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
        diagnostics_ << "tessilo: screenshot " << path
                     << " could not be written: " << IMG_GetError() << "\n";
        return false;
    }
    return true;
}

}  // namespace platform
