#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Display.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/FontLibrary.h"

struct SDL_Renderer;

namespace platform {

// Rendered texts as textures, by font, pixel size, alignment and string. Texts are rendered in
// white and tinted when drawn, so a colour change costs nothing. The cache is bounded: at the
// start of each frame the least recently used entries go until it is back within its limits;
// nothing used in the current frame is removed, so a frame's draw list stays valid.
class TextCache final {
public:
    static constexpr std::size_t kMaxEntries = 512;
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;

    TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    ~TextCache();

    void BeginFrame();
    // The text at about `linePixels` per line, or empty when it cannot be rendered.
    std::optional<TextImage> Get(const engine::Text& text, int linePixels);
    // Drops every texture (the renderer lost them, or is going away).
    void Clear();

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::uint64_t renders() const { return renders_; }

    // Told of a texture that is about to be destroyed.
    std::function<void(SDL_Texture*)> onForget;

private:
    struct Entry {
        std::string key;
        TextImage image;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
    };
    std::optional<Entry> Render(const engine::Text& text, int linePixels);
    // The text's wrap width at `linePixels` per line; 0: no wrapping.
    static int WrapPixels(const engine::Text& text, int linePixels);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
    std::string key_;  // the key being looked up, kept so that a lookup allocates nothing
};

}  // namespace platform
