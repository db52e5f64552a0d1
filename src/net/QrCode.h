#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Image.h"

// A QR code's modules (Debian's libqrencode: byte mode, error correction level M, or L where
// that keeps the code smaller), with its quiet zone of light modules all round, so that a camera
// finds it on any background.
class QrCode final {
public:
    static constexpr int quietZone = 4;

    // None when the text does not fit a code, or where the encoder is not built in (a browser,
    // which never hosts).
    static std::optional<QrCode> Encode(std::string_view text);

    // Modules on a side, the quiet zone's included.
    int side() const { return side_; }
    bool Dark(int x, int y) const { return dark_[std::size_t(y) * std::size_t(side_) + x] != 0; }

    // The code as a picture: `pixelsPerModule` pixels a module, opaque, light and dark as given.
    engine::Image Picture(int pixelsPerModule, engine::Color light, engine::Color dark) const;

private:
    int side_ = 0;
    std::vector<std::uint8_t> dark_;  // row by row, top first
};
