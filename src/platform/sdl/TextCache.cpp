/*
 * Turns a text into one white texture holding its wrapped lines and keeps it for later frames. Get
 * builds a key from font, line height, alignment, wrap width and string, then answers from the
 * index or calls Render, which splits, wraps and renders the lines and joins them on one surface.
 * The list owns the textures and the index holds iterators into it, so the two must change
 * together. BeginFrame belongs before a frame's first Get, since it may destroy textures returned
 * earlier.
 */
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/sdl/PictureSerial.h"

namespace platform {

namespace {

// The result has at least one element, even for an empty text, so Render can subtract 1 from the
// line count. "a\r\n\nb" becomes "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Scripts written without spaces (Chinese, Japanese, fullwidth forms) break between any two
// characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef);
}

// The byte offsets in `line` after which it may break, each with whether a space ends there
// (and is left out of both lines).
struct BreakPoint {
    std::size_t at;
    bool space;
};

std::vector<BreakPoint> BreakPoints(const std::string& line) {
    std::vector<BreakPoint> points;
    std::size_t i = 0;
    bool lastAnywhere = false;
    while (i < line.size()) {
        const unsigned char lead = static_cast<unsigned char>(line[i]);
        // The lead byte gives the length of the UTF-8 sequence and the mask keeps its payload
        // bits: 0xe6 means 3 bytes, and 0xe6 & 0x0f = 6.
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3f);
        const bool anywhere = BreaksAnywhere(c);
        if (c == ' ') {
            points.push_back({i, true});
        } else if ((anywhere || lastAnywhere) && i > 0) {
            // Such a character allows a break on both sides: "a方b" gives offsets 1 and 4. Offset 0
            // is left out, as it would make an empty line.
            points.push_back({i, false});
        }
        lastAnywhere = anywhere;
        i += length;
    }
    return points;
}

// Gives 0 also when SDL_ttf cannot measure the text, so Wrap then takes the line as fitting.
int WidthOf(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

// `line` broken into lines no wider than `pixels` where it can be; a word wider than that
// stands alone on its line.
std::vector<std::string> Wrap(TTF_Font* font, const std::string& line, int pixels) {
    // With 10 pixels a character and a limit of 50, "aa bb cc" (80) has breaks at 2 and 5. Both
    // fit but the whole does not, so it becomes "aa bb" and "cc".
    if (pixels <= 0 || WidthOf(font, line) <= pixels) return {line};
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::optional<BreakPoint> last;  // the last break that still fitted
    for (const BreakPoint& point : BreakPoints(line)) {
        if (point.at <= start) continue;
        // With no earlier break to fall back on, a point that lies too far is accepted too; the
        // next cut is then made there, which leaves an overlong word on its own line.
        if (WidthOf(font, line.substr(start, point.at - start)) <= pixels || !last) {
            last = point;
            continue;
        }
        lines.push_back(line.substr(start, last->at - start));
        start = last->at + (last->space ? 1 : 0);
        // The point that did not fit becomes the new line's first candidate. It can equal the new
        // start, as with the second of two adjoining spaces, and is then dropped.
        last = point.at > start ? std::optional<BreakPoint>(point) : std::nullopt;
    }
    if (last && WidthOf(font, line.substr(start)) > pixels) {
        lines.push_back(line.substr(start, last->at - start));
        start = last->at + (last->space ? 1 : 0);
    }
    lines.push_back(line.substr(start));
    return lines;
}

}  // namespace

int TextCache::WrapPixels(const engine::Text& text, int linePixels) {
    if (text.wrapWidth <= 0 || text.size <= 0) return 0;
    // Scales text units to pixels: width 300 at size 60 with 30-pixel lines gives 150. The minimum
    // is 1 because 0 would turn wrapping off.
    return std::max(1, int(text.wrapWidth / text.size * float(linePixels)));
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {}

// The renderer must still exist here: SDL_DestroyRenderer frees its textures itself, and Clear
// would destroy them again.
TextCache::~TextCache() {
    Clear();
}

void TextCache::Clear() {
    for (Entry& e : entries_) {
        if (onForget) onForget(e.image.texture);
        SDL_DestroyTexture(e.image.texture);
    }
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void TextCache::BeginFrame() {
    ++frame_;
    while (!entries_.empty() && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
        Entry& last = entries_.back();
        if (onForget) onForget(last.image.texture);
        SDL_DestroyTexture(last.image.texture);
        // `last` refers into the list node, so its size and key are used before pop_back destroys
        // it.
        bytes_ -= last.bytes;
        index_.erase(last.key);
        entries_.pop_back();
    }
}

std::optional<TextImage> TextCache::Get(const engine::Text& text, int linePixels) {
    std::string& key = key_;
    key.assign(text.font);
    char number[16];
    // The zero bytes keep the numbers apart. Without them height 2, alignment 1, wrap 10 and
    // height 21, alignment 1, wrap 0 would both read 2110.
    key += '\0';
    key.append(number, std::to_chars(number, number + sizeof number, linePixels).ptr);
    key += '\0';
    key.append(number, std::to_chars(number, number + sizeof number, int(text.align)).ptr);
    key += '\0';
    key.append(number,
               std::to_chars(number, number + sizeof number, WrapPixels(text, linePixels)).ptr);
    key += '\0';
    key += text.text;
    auto it = index_.find(key);
    if (it != index_.end()) {
        // Splicing moves the node without invalidating iterators, so the index stays right.
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->lastFrame = frame_;
        return it->second->image;
    }
    std::optional<Entry> made = Render(text, linePixels);
    // A failure is not remembered; the next call for this text tries again.
    if (!made) return std::nullopt;
    made->key = key;
    made->lastFrame = frame_;
    bytes_ += made->bytes;
    entries_.push_front(std::move(*made));
    index_[entries_.front().key] = entries_.begin();
    return entries_.front().image;
}

std::optional<TextCache::Entry> TextCache::Render(const engine::Text& text, int linePixels) {
    FontLibrary::Face* face = fonts_.FaceFor(text.font, text.text);
    if (!face) return std::nullopt;
    // Has to precede all measuring, because the heights, wrap widths and glyphs below depend on
    // the font's current size.
    FontLibrary::SetLineHeight(*face, linePixels);
    TTF_Font* font = face->font;
    const int lineHeight = TTF_FontHeight(font);
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    if (lineHeight <= 0) return std::nullopt;

    std::vector<std::string> lines;
    const int wrap = WrapPixels(text, linePixels);
    for (const std::string& line : SplitLines(text.text)) {
        for (std::string& piece : Wrap(font, line, wrap))
            lines.push_back(std::move(piece));
    }
    // One slot per line, null for an empty or failed one, so that the index still gives the row.
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s = nullptr;
        // SDL2_ttf refuses an empty line; it still takes its place.
        if (!line.empty())
            s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        rendered.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    // Three lines with skip 30 and height 28 need 2 * 30 + 28 = 88 pixels.
    const int height = lineSkip * int(lines.size() - 1) + lineHeight;
    std::optional<Entry> result;
    if (width > 0) {
        SDL_Surface* block =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (block) {
            // Transparent white rather than black: linear filtering mixes neighbouring pixels, and
            // black would darken the glyph edges.
            SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
            for (std::size_t i = 0; i < rendered.size(); ++i) {
                SDL_Surface* s = rendered[i];
                if (!s) continue;
                // In a block 200 wide, a line of 120 starts at 0 (left), 80 (right) or 40
                // (centred).
                int x = text.align == engine::TextAlign::Left    ? 0
                        : text.align == engine::TextAlign::Right ? width - s->w
                                                                 : (width - s->w) / 2;
                SDL_Rect to{x, int(i) * lineSkip, s->w, s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                SDL_BlitSurface(s, nullptr, block, &to);
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, block);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
                MarkNewPixels(texture);
                ++renders_;
                result = Entry{
                    {}, {texture, width, height, lineHeight}, std::size_t(width) * height * 4, 0};
            }
            SDL_FreeSurface(block);
        }
    }
    for (SDL_Surface* s : rendered)
        SDL_FreeSurface(s);
    return result;
}

}  // namespace platform
