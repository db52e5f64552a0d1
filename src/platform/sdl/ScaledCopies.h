#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Pictures made at the size they are drawn, for SDL's software renderer, which would otherwise
// scale a picture again every frame it is shown at another size (and, blending, through a
// picture of the drawn size made and freed each time). A part of a texture drawn at one size
// in two frames running gets a copy of that size, scaled once the way SDL scales it, so that
// the copy then drawn unscaled gives the same pixels. Copies not drawn for a while go, and so
// do those of a texture whose pixels change. What is moving or growing is drawn scaled as
// before until it stands still.
class ScaledCopies final {
public:
    // Bounds the copies' pixels (four bytes each): a window's worth many times over.
    static constexpr std::size_t kMaxBytes = std::size_t(48) << 20;

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;
    ~ScaledCopies();

    // A new frame: copies drawn in neither of the last two frames go.
    void BeginFrame();
    // The copy of the part (x, y, w, h) of `source` at `width` x `height`, made now when the same
    // was asked for in the frame before; nullptr while it has not been (draw the source scaled).
    SDL_Texture* Get(SDL_Texture* source, int x, int y, int w, int h, int width, int height);
    // The pixels of `source` changed, or it is about to be destroyed.
    void Forget(SDL_Texture* source);
    void Clear();

    std::size_t size() const { return entries_.size(); }
    int made() const { return made_; }

private:
    struct Key {
        SDL_Texture* source = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        int width = 0, height = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        Key key;
        SDL_Texture* copy = nullptr;
        std::uint64_t lastFrame = 0;
    };
    SDL_Texture* Make(const Key& key);

    SDL_Renderer* renderer_;
    std::vector<Entry> entries_;  // sorted by key, so that a lookup needs no memory
    std::uint64_t frame_ = 0;
    std::size_t bytes_ = 0;
    int made_ = 0;
};

}  // namespace platform
