#include "net/QrCode.h"

#include <string>

#ifndef __EMSCRIPTEN__
#include <qrencode.h>
#endif

std::optional<QrCode> QrCode::Encode(std::string_view text) {
#ifdef __EMSCRIPTEN__
    (void)text;
    return std::nullopt;
#else
    if (text.empty()) return std::nullopt;
    const std::string data(text);
    const auto encode = [&data](int version, QRecLevel level) {
        return QRcode_encodeData(
            int(data.size()), reinterpret_cast<const unsigned char*>(data.data()), version, level);
    };
    // The smallest code that holds the text (version 0: as small as it can be), at level M
    // where that size holds it, else at level L: a screen's code is never smudged, and fewer
    // modules are larger ones. Any address with a port fits the 25 x 25 code at level L.
    QRcode* encoded = encode(0, QR_ECLEVEL_L);
    if (!encoded) return std::nullopt;
    if (QRcode* stronger = encode(encoded->version, QR_ECLEVEL_M)) {
        if (stronger->version == encoded->version) {
            QRcode_free(encoded);
            encoded = stronger;
        } else {
            QRcode_free(stronger);
        }
    }
    QrCode code;
    const int inner = encoded->width;
    code.side_ = inner + 2 * quietZone;
    code.dark_.assign(std::size_t(code.side_) * std::size_t(code.side_), 0);
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            // The lowest bit of each of libqrencode's bytes is the module's colour.
            const bool dark = encoded->data[std::size_t(y) * std::size_t(inner) + x] & 1;
            code.dark_[std::size_t(y + quietZone) * std::size_t(code.side_) + (x + quietZone)] =
                dark ? 1 : 0;
        }
    }
    QRcode_free(encoded);
    return code;
#endif
}

engine::Image QrCode::Picture(int pixelsPerModule, engine::Color light, engine::Color dark) const {
    const int n = pixelsPerModule > 0 ? pixelsPerModule : 1;
    engine::Image image(side_ * n, side_ * n, engine::PackRGBA(light));
    const std::uint32_t ink = engine::PackRGBA(dark);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (Dark(x / n, y / n)) image.at(x, y) = ink;
        }
    }
    return image;
}
