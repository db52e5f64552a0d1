/*
 * Picks an opened font for a text by counting the characters each candidate lacks. FaceFor decodes
 * the UTF-8 text, resolves the wanted family, and tries further faces only while characters are
 * missing. Resolve and MatchCharacters both turn a fontconfig match (or, in the browser build, an
 * entry of a fixed table) into a file and index, which Open loads. Lookups are cached by family
 * and by file, failures included, so each is tried and reported once. The returned faces belong to
 * the library and live until it is destroyed.
 */
#include "platform/sdl/FontLibrary.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

namespace platform {

namespace {

// Size at which Open loads a face and measures it. TTF_FontHeight gives whole pixels, so measuring
// at a large size keeps the rounding error in heightPerPoint small.
constexpr int kMeasureSize = 64;

bool SameName(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for a negative char, which a non-ASCII byte can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Names that stand for a kind of font rather than one family: any match answers them.
bool IsGenericName(std::string_view family) {
    for (std::string_view generic : {"sans-serif", "sans", "serif", "monospace", "mono"}) {
        if (SameName(family, generic)) return true;
    }
    return false;
}

// Control characters and the plain space draw nothing, so a font without them is still complete; a
// line break, for instance, must not push a text to another font.
bool NeedsGlyph(char32_t c) {
    return c > 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0);
}

#ifndef __EMSCRIPTEN__
struct Match {
    std::string file;
    int index = 0;
    std::string family;         // the match's first family name
    bool hasRequested = false;  // one of its family names is the one asked for
};

Match FontMatch(FcConfig* config, FcPattern* pattern, std::string_view requested) {
    Match result;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &status);
    if (!match) return result;
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        result.file = reinterpret_cast<const char*>(text);
    }
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
    // A font can carry several family names, such as one per language, so all are compared. The
    // strings belong to the match and must be copied before it is destroyed.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
        std::string_view name = reinterpret_cast<const char*>(text);
        if (i == 0) result.family = std::string(name);
        if (SameName(name, requested)) result.hasRequested = true;
    }
    FcPatternDestroy(match);
    return result;
}
#else
// The page has no fontconfig: it ships the game's fonts in one folder, by family.
struct ShippedFont {
    std::string_view family;
    std::string_view file;
};
constexpr ShippedFont kShippedFonts[] = {
    {FontLibrary::kDefaultFamily, "/fonts/DejaVuSans.ttf"},
    {FontLibrary::kChineseFamily, "/fonts/wqy-microhei.ttf"},
};
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
FontLibrary::FontLibrary(std::ostream& diagnostics)
    : diagnostics_(diagnostics), config_(FcInitLoadConfigAndFonts()) {
    if (!config_) diagnostics_ << "tessilo: fontconfig could not load its configuration\n";
}
#else
FontLibrary::FontLibrary(std::ostream& diagnostics) : diagnostics_(diagnostics) {}
#endif

// The fonts must be closed while SDL2_ttf is still initialised, so the library has to go before
// TTF_Quit.
FontLibrary::~FontLibrary() {
    for (auto& [key, face] : byFile_) {
        if (face->font) TTF_CloseFont(face->font);
    }
#ifndef __EMSCRIPTEN__
    if (config_) FcConfigDestroy(config_);
#endif
}

std::vector<char32_t> FontLibrary::DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xe0) == 0xc0 ? 1
                    : (b & 0xf0) == 0xe0 ? 2
                    : (b & 0xf8) == 0xf0 ? 3
                                         : -1;
        // A sequence cut off by the end of the text fails here, before its missing bytes could be
        // read.
        bool valid = extra >= 0 && i + std::size_t(extra) < text.size();
        // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask
        // 0x1f, giving 3; the next byte makes it (3 << 6) | 0x29 = 0xe9.
        char32_t c = extra <= 0 ? b : (b & (0x3f >> extra));
        for (int k = 1; valid && k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (cont & 0xc0) == 0x80;
            c = (c << 6) | (cont & 0x3f);
        }
        if (!valid) {
            out.push_back(0xfffd);  // as SDL2_ttf shows a broken sequence
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

FontLibrary::Face* FontLibrary::Open(const std::string& file, int index,
                                     const std::string& family) {
    // A collection file holds several faces, so the index is part of the key. Families that lead
    // to the same face share one entry, which keeps the family name it was first opened with.
    std::string key = file + "#" + std::to_string(index);
    auto it = byFile_.find(key);
    if (it != byFile_.end()) return it->second->font ? it->second.get() : nullptr;
    auto face = std::make_unique<Face>();
    face->family = family;
    face->file = file;
    face->index = index;
    face->font = TTF_OpenFontIndex(file.c_str(), kMeasureSize, index);
    if (face->font) {
        face->heightPerPoint = float(TTF_FontHeight(face->font)) / kMeasureSize;
    } else {
        diagnostics_ << "tessilo: font file \"" << file
                     << "\" could not be opened: " << TTF_GetError() << "\n";
    }
    Face* raw = face->font ? face.get() : nullptr;
    // A face that failed to open is stored too, with a null font, so later calls return nullptr
    // without another attempt or message.
    byFile_.emplace(std::move(key), std::move(face));
    return raw;
}

FontLibrary::Face* FontLibrary::Resolve(std::string_view family, bool report) {
    if (family.empty()) family = kDefaultFamily;
    auto it = byFamily_.find(family);
    if (it == byFamily_.end()) {
        Resolved resolved;
#ifdef __EMSCRIPTEN__
        // A family the page does not ship is given the default one, as fontconfig would.
        const ShippedFont* shipped = &kShippedFonts[0];
        for (const ShippedFont& font : kShippedFonts) {
            if (SameName(font.family, family)) shipped = &font;
        }
        resolved.face = Open(std::string(shipped->file), 0, std::string(shipped->family));
        resolved.exact = SameName(shipped->family, family) || IsGenericName(family);
#else
        if (config_) {
            FcPattern* pattern = FcPatternCreate();
            // The view need not end in a zero byte, which fontconfig requires, hence the copy.
            std::string name(family);
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
            Match match = FontMatch(config_, pattern, family);
            FcPatternDestroy(pattern);
            if (!match.file.empty()) resolved.face = Open(match.file, match.index, match.family);
            resolved.exact = match.hasRequested || IsGenericName(family);
        }
#endif
        it = byFamily_.emplace(std::string(family), resolved).first;
    }
    const Resolved& resolved = it->second;
    if (resolved.exact && resolved.face) return resolved.face;
    if (!report) return nullptr;
    // Quiet calls return before this, so they do not use up the one report a family gets.
    if (reported_.insert(std::string(family)).second) {
        if (resolved.face) {
            diagnostics_ << "tessilo: font \"" << family << "\" is not installed; using \""
                         << resolved.face->family << "\" instead\n";
        } else {
            diagnostics_ << "tessilo: no font found for \"" << family
                         << "\"; its texts are not shown\n";
        }
    }
    return resolved.face;
}

// Repeated characters count each time, so the result weighs how much of the text would be lost.
int FontLibrary::CountMissing(Face& face, const std::vector<char32_t>& text) {
    int missing = 0;
    for (char32_t c : text) {
        if (NeedsGlyph(c) && !TTF_GlyphIsProvided32(face.font, c)) ++missing;
    }
    return missing;
}

FontLibrary::Face* FontLibrary::MatchCharacters(const std::vector<char32_t>& missing) {
#ifdef __EMSCRIPTEN__
    // Only the shipped fonts: the first that has every missing character.
    for (const ShippedFont& font : kShippedFonts) {
        Face* face = Open(std::string(font.file), 0, std::string(font.family));
        if (face && CountMissing(*face, missing) == 0) return face;
    }
    return nullptr;
#else
    if (!config_ || missing.empty()) return nullptr;
    FcCharSet* chars = FcCharSetCreate();
    for (char32_t c : missing)
        FcCharSetAddChar(chars, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    Match match = FontMatch(config_, pattern, {});
    FcPatternDestroy(pattern);
    FcCharSetDestroy(chars);
    return match.file.empty() ? nullptr : Open(match.file, match.index, match.family);
#endif
}

FontLibrary::Face* FontLibrary::FaceFor(std::string_view family, std::string_view text) {
    Face* first = Resolve(family);
    std::vector<char32_t> chars = DecodeUtf8(text);
    if (first && CountMissing(*first, chars) == 0) return first;

    Face* best = first;
    // Without a first face the count starts above any possible one: for 3 characters it is 4, so
    // even a face lacking all 3 is taken.
    int bestMissing = first ? CountMissing(*first, chars) : int(chars.size()) + 1;
    // Returns true once the best face is complete. On a tie the earlier candidate stays.
    auto consider = [&](Face* candidate) {
        if (!candidate || candidate == best) return false;
        int missing = CountMissing(*candidate, chars);
        if (missing < bestMissing) {
            best = candidate;
            bestMissing = missing;
        }
        return bestMissing == 0;
    };
    // Asked for quietly: nobody named it, so its absence is no news for the text's author.
    if (consider(Resolve(kChineseFamily, false))) return best;
    if (first) {
        std::vector<char32_t> missing;
        for (char32_t c : chars) {
            if (NeedsGlyph(c) && !TTF_GlyphIsProvided32(first->font, c)) missing.push_back(c);
        }
        // This match was sought for the missing characters alone and may lack others, so it too is
        // counted against the whole text.
        consider(MatchCharacters(missing));
    }
    if (!best) best = Resolve(kDefaultFamily);
    return best;
}

// Faces are shared, so the size holds for every user of the face until the next call. With a
// height of 75 at size 64, heightPerPoint is about 1.17, and 30 pixels give 25.6, rounded to 26
// points.
void FontLibrary::SetLineHeight(Face& face, int linePixels) {
    int points = std::max(1, int(std::lround(float(linePixels) / face.heightPerPoint)));
    TTF_SetFontSize(face.font, points);
}

}  // namespace platform
