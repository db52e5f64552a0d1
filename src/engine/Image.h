#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

// A picture in memory, RGBA with 8 bits a channel, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAABBGGRR, little-endian RGBA bytes

    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

constexpr std::uint32_t PackRGBA(Color c) {
    auto ch = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | ch(c.a) << 24;
}

// The pictures that sprites name. The game makes them in code; the platform uploads each once
// and again when its version changes. A picture may be given as the way to make it, which runs
// the first time the picture is asked for: a run that draws nothing (headless) makes none.
class TextureLibrary final {
public:
    void Add(std::string name, Image image) {
        auto& entry = images_[std::move(name)];
        entry.image = std::move(image);
        entry.make = nullptr;
        ++entry.version;
    }
    void AddMade(std::string name, std::function<Image()> make) {
        auto& entry = images_[std::move(name)];
        entry.image = Image();
        entry.make = std::move(make);
        ++entry.version;
    }
    const Image* Get(std::string_view name) const {
        auto it = images_.find(name);
        if (it == images_.end()) return nullptr;
        Entry& entry = it->second;
        if (entry.make) {
            entry.image = entry.make();
            entry.make = nullptr;
        }
        return &entry.image;
    }
    // Pictures made so far (those given as made on first use count once they are).
    std::size_t made() const {
        std::size_t count = 0;
        for (const auto& [name, entry] : images_)
            count += entry.make ? 0 : 1;
        return count;
    }
    int version(std::string_view name) const {
        auto it = images_.find(name);
        return it == images_.end() ? 0 : it->second.version;
    }
    bool Has(std::string_view name) const { return images_.find(name) != images_.end(); }

private:
    struct Entry {
        Image image;
        std::function<Image()> make;  // set until the picture is first asked for
        int version = 0;
    };
    mutable std::map<std::string, Entry, std::less<>> images_;
};

}  // namespace engine
