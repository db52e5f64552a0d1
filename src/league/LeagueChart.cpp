/*
 * Draws the league's result as one picture: ratings with their intervals on the left, a heat map
 * of scores between levels on the right. Draw sets up a private engine whose camera maps one unit
 * to one pixel, fills it with sprites and texts through Layout, and has the software renderer turn
 * the scene into an image. Write saves that image as a PNG. Ratings and Matrix work only from the
 * Summary and the rectangle they are given.
 */
#include "league/LeagueChart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "league/LeagueReport.h"
#include "platform/sdl/CameraPicture.h"
#include "platform/sdl/SoftwarePicture.h"

namespace league {

namespace {

using engine::Color;

constexpr Color background{0.11f, 0.125f, 0.2f, 1};  // the icon's dark blue
constexpr Color ink{0.92f, 0.93f, 0.96f, 1};
constexpr Color faint{0.62f, 0.65f, 0.74f, 1};
constexpr Color grid{0.22f, 0.24f, 0.33f, 1};
constexpr Color zeroLine{0.40f, 0.43f, 0.55f, 1};
constexpr Color orange{0.93f, 0.59f, 0.16f, 1};  // the icon's T block
constexpr Color lose{0.80f, 0.27f, 0.25f, 1};
constexpr Color even{0.30f, 0.32f, 0.42f, 1};
constexpr Color win{0.24f, 0.55f, 0.90f, 1};  // the icon's J block

// Linear between the two colours: t = 0 gives `a`, t = 1 gives `b`. The result is opaque whatever
// alpha they have.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The heat map's colour of a score: red for a loss, the blue of a win, grey between.
Color ScoreColor(double score) {
    // Each half of the range is stretched to 0..1 for its own blend: a score of 0.75 lies halfway
    // between `even` and `win`.
    const float t = float(std::clamp(score, 0.0, 1.0));
    return t < 0.5f ? Mix(lose, even, t * 2) : Mix(even, win, (t - 0.5f) * 2);
}

// Builds the picture's nodes in pixel units, origin at the bottom left.
class Layout {
public:
    explicit Layout(engine::Engine& engine) : engine_(engine) {}

    // A plain rectangle from (x0, y0) to (x1, y1).
    void Box(float x0, float y0, float x1, float y1, Color color, int order = 0) {
        // A sprite is placed by its centre, so the corners are turned into a midpoint and a size.
        // Higher orders lie on top: the ratings use 0 for grid lines, 1 for intervals and 2 for
        // the markers.
        engine::Node& node = engine_.CreateNode("Box");
        node.localPosition = {(x0 + x1) / 2, (y0 + y1) / 2, 0};
        engine::Sprite& sprite = node.sprite.emplace();
        sprite.size = {std::abs(x1 - x0), std::abs(y1 - y0)};
        sprite.color = color;
        sprite.order = order;
    }
    // A line of text centred on y, `size` pixels high.
    void Label(const std::string& text, float x, float y, float size, Color color,
               engine::TextAlign align = engine::TextAlign::Center) {
        engine::Node& node = engine_.CreateNode("Label");
        node.localPosition = {x, y, 0};
        engine::Text& label = node.text.emplace();
        label.text = text;
        label.size = size;
        label.color = color;
        label.align = align;
    }

private:
    // Only a reference: the nodes belong to the engine, which has to outlive the layout.
    engine::Engine& engine_;
};

// The sign is chosen after rounding, so 0.4 becomes "0" and not "+0"; negative numbers bring their
// own minus.
std::string Signed(double value) {
    const long rounded = std::lround(value);
    return (rounded > 0 ? "+" : "") + std::to_string(rounded);
}

// A step for the rating axis's lines that gives a handful of them.
double AxisStep(double span) {
    // Takes the smallest step that divides the span into at most 8 parts: for 430, 50 gives 8.6
    // and is too fine, so 100 is chosen. Spans above 8000 fall through to 2000.
    for (double step : {25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0}) {
        if (span / step <= 8) return step;
    }
    return 2000;
}

void Ratings(Layout& layout, const Summary& summary, float left, float bottom, float right,
             float top) {
    const std::size_t n = summary.levels.size();
    // Starting both ends at 0 keeps the zero line on the axis even if all intervals lie to one
    // side of it.
    double low = 0, high = 0;
    for (const Summary::Level& level : summary.levels) {
        low = std::min(low, level.ratingLow);
        high = std::max(high, level.ratingHigh);
    }
    const double step = AxisStep(high - low);
    // The ends are widened to whole steps: -130 to 270 spans 400, which gives a step of 50 and an
    // axis from -150 to 300.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    // Without levels, or with every value at 0, both ends coincide; one step of height keeps yOf
    // from dividing by zero.
    if (high - low < step) high = low + step;
    auto yOf = [&](double rating) {
        return bottom + float((rating - low) / (high - low)) * (top - bottom);
    };
    // Half a step of slack lets the top line through despite rounding errors in the repeated
    // addition. The zero line is recognised with the same tolerance.
    for (double r = low; r <= high + step / 2; r += step) {
        const float y = yOf(r);
        layout.Box(left, y - 0.5f, right, y + 0.5f, std::abs(r) < step / 2 ? zeroLine : grid);
        layout.Label(Signed(r), left - 10, y, 15, faint, engine::TextAlign::Right);
    }
    // Every level gets an equal column and is drawn at its middle; the minimum of 1 avoids a
    // division by zero when there are no levels.
    const float column = (right - left) / float(std::max<std::size_t>(n, 1));
    for (std::size_t i = 0; i < n; ++i) {
        const Summary::Level& level = summary.levels[i];
        const float x = left + column * (float(i) + 0.5f);
        const float y0 = yOf(level.ratingLow), y1 = yOf(level.ratingHigh), y = yOf(level.rating);
        layout.Box(x - 1.5f, y0, x + 1.5f, y1, faint, 1);
        layout.Box(x - 9, y0 - 1, x + 9, y0 + 1, faint, 1);
        layout.Box(x - 9, y1 - 1, x + 9, y1 + 1, faint, 1);
        layout.Box(x - 7, y - 7, x + 7, y + 7, orange, 2);
        layout.Label(Signed(level.rating), x + 12, y, 14, ink, engine::TextAlign::Left);
        layout.Label(std::to_string(level.level), x, bottom - 18, 18, ink);
    }
    layout.Label("level", (left + right) / 2, bottom - 44, 16, faint);
    layout.Label("rating (Elo, average 0) with its 95 % interval", (left + right) / 2, top + 24, 18,
                 ink);
}

void Matrix(Layout& layout, const Summary& summary, float left, float bottom, float side) {
    const std::size_t n = summary.levels.size();
    const float cell = side / float(std::max<std::size_t>(n, 1));
    const float top = bottom + side;
    // The score's text grows with the cell within limits: a cell of 40 pixels gives 12, one of 80
    // would give 24 and is held at 18.
    const float text = std::clamp(cell * 0.3f, 10.0f, 18.0f);
    for (std::size_t row = 0; row < n; ++row) {
        // y grows upwards, so rows are counted down from the top edge to put the first level in
        // the top row.
        const float y1 = top - cell * float(row), y0 = y1 - cell;
        layout.Label(std::to_string(summary.levels[row].level), left - 16, (y0 + y1) / 2, 18, ink);
        for (std::size_t col = 0; col < n; ++col) {
            const float x0 = left + cell * float(col), x1 = x0 + cell;
            // A level has no score against itself, so the diagonal gets a neutral box without a
            // number.
            if (row == col) {
                layout.Box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, grid);
                continue;
            }
            const double score = summary.Score(row, col);
            layout.Box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, ScoreColor(score));
            layout.Label(std::to_string(std::lround(score * 100)), (x0 + x1) / 2, (y0 + y1) / 2,
                         text, ink);
        }
    }
    for (std::size_t col = 0; col < n; ++col) {
        const float x = left + cell * (float(col) + 0.5f);
        layout.Label(std::to_string(summary.levels[col].level), x, bottom - 18, 18, ink);
    }
    layout.Label("against level", left + side / 2, bottom - 44, 16, faint);
    layout.Label("level", left - 16, top + 4 + 12, 16, faint);
    layout.Label("score of the row's level against the column's, %", left + side / 2, top + 24, 18,
                 ink);
}

}  // namespace

// The engine lives only for this call. Its store is kept in memory, so drawing leaves no saved
// settings behind, and its diagnostics go to the caller's stream.
std::optional<engine::Image> LeagueChart::Draw(const Settings& settings, const Summary& summary,
                                               std::ostream& errors) {
    engine::Engine::Options options;
    options.seed = 1;
    options.store = std::make_unique<engine::MemoryStore>();
    options.diagnostics = &errors;
    engine::Engine engine(std::move(options));
    engine.screen() = {width, height, {0, 0, float(width), float(height)}};
    engine::Node& cameraNode = engine.CreateNode("ChartCamera");
    // The camera looks at the picture's middle and its orthographic size is half the height, so
    // the view runs from 0 to `height` and the bottom left corner is (0, 0).
    cameraNode.localPosition = {width / 2.0f, height / 2.0f, -10};
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.orthographicSize = height / 2.0f;
    camera.clearBackground = true;
    camera.background = background;

    Layout layout(engine);
    const std::string levels = std::to_string(settings.levels.size()) + " levels";
    layout.Label("Tessilo computer league: " + levels + ", " + std::to_string(summary.gamesPlayed) +
                     " games" + (summary.complete() ? "" : " (stopped early)"),
                 32, height - 30, 24, ink, engine::TextAlign::Left);
    layout.Label(std::to_string(settings.gamesPerPair) + " games a pair from seed " +
                     std::to_string(settings.seed) + ", at most " +
                     std::to_string(std::lround(settings.maxSeconds)) + " s a game; " +
                     LeagueReport::BattleOptions(settings),
                 32, height - 60, 16, faint, engine::TextAlign::Left);
    Ratings(layout, summary, 100, 100, 600, height - 130);
    // With this side the square starts at 100 and ends at height - 130, level with the top and
    // bottom of the ratings; its right edge stays 60 pixels from the border.
    const float side = float(height - 230);
    Matrix(layout, summary, width - 60 - side, 100, side);

    return platform::SoftwarePicture::Draw(engine, errors);
}

// Without a picture the answer is false and no attempt is made to save a file.
bool LeagueChart::Write(const std::filesystem::path& file, const Settings& settings,
                        const Summary& summary, std::ostream& errors) {
    const std::optional<engine::Image> picture = Draw(settings, summary, errors);
    return picture && platform::CameraPicture::SavePng(*picture, file, errors);
}

}  // namespace league
