#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace platform {

namespace {

Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(engine::Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::ostream& diagnostics)
    : renderer_(renderer),
      diagnostics_(diagnostics),
      fonts_(diagnostics),
      textures_(renderer, diagnostics),
      texts_(renderer, fonts_) {}

SdlRenderer::~SdlRenderer() {
    texts_.Clear();
    textures_.Clear();
    if (target_) SDL_DestroyTexture(target_);
}

bool SdlRenderer::EnsureTarget(int width, int height) {
    if (target_ && width == targetWidth_ && height == targetHeight_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    targetWidth_ = target_ ? width : 0;
    targetHeight_ = target_ ? height : 0;
    drawn_ = false;
    if (!target_) {
        diagnostics_ << "tessilo: the frame picture (" << width << " x " << height
                     << ") could not be made: " << SDL_GetError() << "\n";
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlRenderer::DeviceReset() {
    texts_.Clear();
    textures_.Clear();
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetWidth_ = targetHeight_ = 0;
    drawn_ = false;
}

void SdlRenderer::Draw(engine::Engine& engine) {
    const engine::Screen& screen = engine.screen();
    drawCalls_ = itemsDrawn_ = copies_ = 0;
    if (screen.width <= 0 || screen.height <= 0 || !EnsureTarget(screen.width, screen.height)) {
        return;
    }
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    texts_.BeginFrame();

    const std::vector<NodeEntry> nodes = DrawList::Collect(engine);
    const engine::TextureLibrary& library = engine.textures();
    DrawList::TextureSource textureSource = [&](const std::string& name) {
        return textures_.Get(library, name);
    };
    DrawList::TextSource textSource = [&](const engine::Text& text, int pixels) {
        return texts_.Get(text, pixels);
    };
    for (engine::Camera* camera : engine.cameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        if (camera->clearBackground) {
            engine::Rect r = camera->pixelRect();
            int left = int(std::lround(r.x)), right = int(std::lround(r.x + r.width));
            int top = screen.height - int(std::lround(r.y + r.height));
            int bottom = screen.height - int(std::lround(r.y));
            SDL_Rect fill{left, top, right - left, bottom - top};
            SDL_Color c = ToSdl(camera->background);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            if (fill.w > 0 && fill.h > 0) SDL_RenderFillRect(renderer_, &fill);
        }
        DrawItems(DrawList::Build(nodes, *camera, screen.height, textureSource, textSource));
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    drawn_ = true;
}

void SdlRenderer::DrawItems(const std::vector<DrawItem>& items) {
    // Items in a row that share a texture go to SDL in one call; rectangles along the screen's
    // axes are copied instead, which the software renderer does far faster than triangles.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;
    auto flush = [&] {
        if (indices.empty()) return;
        SDL_RenderGeometry(renderer_, batchTexture, vertices.data(), int(vertices.size()),
                           indices.data(), int(indices.size()));
        ++drawCalls_;
        vertices.clear();
        indices.clear();
    };
    for (const DrawItem& item : items) {
        const SDL_Color color = ToSdl(item.color);
        if (const auto rect =
                copyRectangles_ ? DrawList::AxisAligned(item.polygon) : std::nullopt) {
            if (CopyRectangle(item.texture, *rect, color, flush)) {
                ++itemsDrawn_;
                continue;
            }
        }
        if (item.texture != batchTexture) {
            flush();
            batchTexture = item.texture;
        }
        const int first = int(vertices.size());
        for (const DrawVertex& v : item.polygon) {
            vertices.push_back({{v.position.x, v.position.y}, color, {v.uv.x, v.uv.y}});
        }
        for (int i = 1; i + 1 < int(item.polygon.size()); ++i) {
            indices.insert(indices.end(), {first, first + i, first + i + 1});
        }
        ++itemsDrawn_;
    }
    flush();
}

bool SdlRenderer::CopyRectangle(SDL_Texture* texture, const DrawList::AxisRect& r, SDL_Color color,
                                const std::function<void()>& flush) {
    const SDL_FRect target{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    if (!texture) {
        flush();  // what was batched before lies below
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &target);
        ++drawCalls_;
        ++copies_;
        return true;
    }
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
    // The part of the picture shown, in whole texels as SDL copies them.
    const float u = std::min(r.u0, r.u1) * float(width), v = std::min(r.v0, r.v1) * float(height);
    const float uw = std::fabs(r.u1 - r.u0) * float(width);
    const float vh = std::fabs(r.v1 - r.v0) * float(height);
    SDL_Rect source{int(std::lround(u)), int(std::lround(v)), int(std::lround(uw)),
                    int(std::lround(vh))};
    source.w = std::max(1, std::min(source.w, width - source.x));
    source.h = std::max(1, std::min(source.h, height - source.y));
    if (source.x < 0 || source.y < 0 || source.x >= width || source.y >= height) return false;
    flush();
    const int flip =
        (r.u0 > r.u1 ? SDL_FLIP_HORIZONTAL : 0) | (r.v0 > r.v1 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    ++drawCalls_;
    ++copies_;
    return true;
}

void SdlRenderer::SetPlacement(const ScreenPlacement& placement, int width, int height) {
    placement_ = placement;
    outputWidth_ = width;
    outputHeight_ = height;
}

void SdlRenderer::Present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (target_ && drawn_) {
        if (placement_) {
            const SDL_Rect to{placement_->x, placement_->y, placement_->width, placement_->height};
            SDL_RenderCopy(renderer_, target_, nullptr, &to);
        } else {
            SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        }
    }
    SDL_RenderPresent(renderer_);
}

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
        if (wy < 0 || wy >= window.height) continue;
        for (int x = 0; x < frame->width; ++x) {
            const int wx = x + placement_->x;
            if (wx >= 0 && wx < window.width) window.at(wx, wy) = frame->at(x, y);
        }
    }
    return window;
}

std::optional<engine::Image> SdlRenderer::ReadPixels() {
    if (!target_ || !drawn_) return std::nullopt;
    engine::Image image(targetWidth_, targetHeight_);
    SDL_SetRenderTarget(renderer_, target_);
    int status = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                      image.pixels.data(), image.width * 4);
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
