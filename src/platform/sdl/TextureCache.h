#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Image.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// The engine's pictures as SDL textures: each uploaded on first use and again when its version
// in the library changes. An unknown name is reported once and draws as a plain quad.
class TextureCache final {
public:
    TextureCache(SDL_Renderer* renderer, std::ostream& diagnostics);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // nullptr when the library has no such picture (or it is empty, or cannot be uploaded).
    SDL_Texture* Get(const engine::TextureLibrary& library, const std::string& name);
    void Clear();
    // Every pixel of the texture's picture is fully opaque: drawn untinted by alpha, it needs no
    // blending.
    bool IsOpaque(SDL_Texture* texture) const { return opaque_.count(texture) > 0; }
    // The library's picture that the texture was last made from, for drawing it without SDL;
    // nullptr for a texture of another cache. Valid while the texture is in this frame's use.
    const engine::Image* ImageOf(SDL_Texture* texture) const {
        auto it = images_.find(texture);
        return it == images_.end() ? nullptr : it->second;
    }

    int uploads() const { return uploads_; }

    // Told of a texture whose pixels change or that is about to be destroyed.
    std::function<void(SDL_Texture*)> onForget;

private:
    void Forget(SDL_Texture* texture);

    struct Entry {
        SDL_Texture* texture = nullptr;
        int version = 0;
        int width = 0;
        int height = 0;
    };

    SDL_Renderer* renderer_;
    std::ostream& diagnostics_;
    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> reported_;
    std::unordered_set<SDL_Texture*> opaque_;
    std::unordered_map<SDL_Texture*, const engine::Image*> images_;
    int uploads_ = 0;
    bool software_ = false;  // SDL's software renderer, whose sampling needs help
};

}  // namespace platform
