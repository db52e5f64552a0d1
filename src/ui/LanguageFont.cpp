#include "ui/LanguageFont.h"

#include "engine/Engine.h"

std::string LanguageFont(engine::Engine& engine) {
    // Both Chinese tables need a font with CJK glyphs; everything else is Latin.
    const std::string& language = engine.localization().language();
    if (language == "Chinese-T" || language == "Chinese-S") return "WenQuanYi Micro Hei";
    return "DejaVu Sans";
}
