#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct _FcConfig;
struct _TTF_Font;

namespace platform {

// Fonts by family name, found through fontconfig and opened with SDL2_ttf. SDL2_ttf has no
// fallback of its own, so a text is given the first font that has all of its characters: the
// family asked for, then WenQuanYi Micro Hei (the Chinese texts), then whatever fontconfig
// offers for the missing characters. A family that is not installed is reported once and
// replaced by fontconfig's nearest match.
class FontLibrary final {
public:
    static constexpr std::string_view kDefaultFamily = "DejaVu Sans";
    static constexpr std::string_view kChineseFamily = "WenQuanYi Micro Hei";

    struct Face {
        std::string family;  // as fontconfig names it
        std::string file;
        int index = 0;
        _TTF_Font* font = nullptr;
        float heightPerPoint = 1;  // line height in pixels for each point of size
    };

    explicit FontLibrary(std::ostream& diagnostics);
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // The face that draws `text` in `family` (empty: the default family), or nullptr when no
    // font at all can be opened (reported once).
    Face* FaceFor(std::string_view family, std::string_view text);
    // The face fontconfig gives for `family` (empty: the default family), or nullptr. A family
    // that is not installed is reported and replaced by fontconfig's nearest match; unreported,
    // it answers nullptr instead.
    Face* Resolve(std::string_view family, bool report = true);
    // Sets the face's size so that one line is close to `linePixels` high.
    static void SetLineHeight(Face& face, int linePixels);

    static std::vector<char32_t> DecodeUtf8(std::string_view text);

private:
    Face* Open(const std::string& file, int index, const std::string& family);
    Face* MatchCharacters(const std::vector<char32_t>& missing);
    static int CountMissing(Face& face, const std::vector<char32_t>& text);

    std::ostream& diagnostics_;
#ifndef __EMSCRIPTEN__
    _FcConfig* config_ = nullptr;
#endif
    struct Resolved {
        Face* face = nullptr;  // fontconfig's match, nullptr when none could be opened
        bool exact = false;    // the match is the family asked for
    };
    std::map<std::string, Resolved, std::less<>> byFamily_;
    std::map<std::string, std::unique_ptr<Face>> byFile_;  // "file#index" -> face
    std::set<std::string, std::less<>> reported_;
};

}  // namespace platform
