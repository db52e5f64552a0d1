/*
 * Checks the game's generated pictures by measuring their pixels, with no stored images to compare
 * against. Some cases fill a TextureLibrary and fetch pictures by name, as a scene would, while
 * others call one drawing function and inspect its result. Packed pixels go through Unpack into
 * whole-number channels from 0 to 255, whereas engine::Color holds floats on a scale from 0 to 1.
 * The thresholds describe what a player must be able to tell apart, such as colours, symbols and
 * directions, and leave room for changes in the drawing.
 */
#include "scenes/Artwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The channels are ints, so sums of three channels, up to 765, and differences below zero do not
// wrap around in the comparisons.
struct Rgba {
    int r, g, b, a;
};

// Red is in the lowest byte and alpha in the highest: 0x80112233 gives r 0x33, g 0x22, b 0x11 and
// a 128.
Rgba Unpack(std::uint32_t v) {
    return {int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff), int(v >> 24)};
}

// Brightness weighted towards green. The weights add up to 1, so white gives 1 and black gives 0.
float Luma(engine::Color c) {
    return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b;
}

TEST(Artwork, FillsEveryPictureTheScenesName) {
    engine::TextureLibrary textures;
    Artwork::Fill(textures);
    std::vector<std::string> names = {"block-dead",    "projected-block-dead",
                                      "item-effect-0", "item-effect-1",
                                      "bullet",        "line-destroy",
                                      "dead-line",     "board-back",
                                      "hold-slot",     "button",
                                      "button-round"};
    for (int i = 0; i < Artwork::blockPictures; ++i) {
        names.push_back("block-" + std::to_string(i));
        names.push_back("projected-block-" + std::to_string(i));
    }
    // Numbered names are built from the counts in Artwork, so a picture added there is looked for
    // here without changing the test.
    for (int i = 0; i < Artwork::itemPictures; ++i)
        names.push_back("item-" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        names.push_back("item-projected-" + std::to_string(i));
    for (const auto& panel : Artwork::panelShapes)
        names.push_back(panel.name);
    for (std::string_view icon : Artwork::iconNames)
        names.push_back("icon-" + std::string(icon));
    for (const std::string& name : names) {
        const engine::Image* image = textures.Get(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_GT(image->width, 0) << name;
        // The buffer must hold exactly one value per pixel. The cast makes the product unsigned
        // and as wide as size(), with which it is compared.
        EXPECT_EQ(image->pixels.size(), std::size_t(image->width) * image->height) << name;
        // Nothing is blank: every picture has something to see.
        int visible = 0;
        for (std::uint32_t p : image->pixels)
            visible += Unpack(p).a > 0;
        EXPECT_GT(visible, 0) << name;
    }
}

TEST(Artwork, CellColoursAreDistinctAndTheDeadCellIsGrey) {
    for (int i = 0; i < Artwork::blockPictures; ++i) {
        // Starting at i + 1 compares each pair once and never a colour with itself.
        for (int j = i + 1; j < Artwork::blockPictures; ++j) {
            const engine::Color a = Artwork::CellColor(i), b = Artwork::CellColor(j);
            // The distance is the sum of the three channel differences. Differences of 0.05, 0.05
            // and 0.03 make 0.13 and would just pass.
            const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            EXPECT_GT(d, 0.12f) << i << " and " << j;
        }
        const engine::Color c = Artwork::CellColor(i);
        EXPECT_GT(Luma(c), 0.35f) << i;  // bright enough on the dark board
    }
    // The index one past the last ordinary block picture gives the colour of the dead cell.
    const engine::Color dead = Artwork::CellColor(Artwork::blockPictures);
    // Grey means nearly equal channels. Red and blue are each compared with green, which limits
    // the difference between them as well.
    EXPECT_LT(std::fabs(dead.r - dead.g) + std::fabs(dead.g - dead.b), 0.08f);
    for (int i = 0; i < Artwork::itemPictures; ++i) {
        for (int j = i + 1; j < Artwork::itemPictures; ++j) {
            const engine::Color a = Artwork::ItemColor(i), b = Artwork::ItemColor(j);
            EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.2f);
        }
    }
}

TEST(Artwork, CellsAreBevelledAndTheProjectedCopyIsLighterAndSeeThrough) {
    const engine::Color base = Artwork::CellColor(5);
    const engine::Image cell = Artwork::Cell(base);
    const int n = Artwork::cellPixels;
    ASSERT_EQ(cell.width, n);
    // Row n - 3 is as far from the bottom edge as row 2 is from the top, so both samples lie at
    // the same depth in the bevel.
    const Rgba top = Unpack(cell.at(n / 2, 2)), bottom = Unpack(cell.at(n / 2, n - 3));
    const Rgba middle = Unpack(cell.at(n / 2, n / 2));
    // The 60 is spread over three channels, so the upper edge is on average more than 20 steps per
    // channel brighter than the face; the lower edge is darker by the same measure.
    EXPECT_GT(top.r + top.g + top.b, middle.r + middle.g + middle.b + 60);
    EXPECT_LT(bottom.r + bottom.g + bottom.b, middle.r + middle.g + middle.b - 60);
    EXPECT_EQ(middle.a, 255);
    EXPECT_NEAR(middle.b, base.b * 255, 12);  // the face shows the cell's own colour

    const engine::Image projected = Artwork::ProjectedCell(base);
    const Rgba inside = Unpack(projected.at(n / 2, n / 2));
    const Rgba rim = Unpack(projected.at(2, n / 2));
    // Below 80 of 255, the inside is less than about a third opaque, while the rim has to be more
    // solid so that the outline stays readable.
    EXPECT_LT(inside.a, 80);
    EXPECT_GT(rim.a, inside.a);
    // Compares the stored colour channels without regard to alpha, so the copy must be lighter in
    // itself and not only through what shines through it.
    EXPECT_GT(inside.r + inside.g + inside.b, middle.r + middle.g + middle.b);
}

TEST(Artwork, ItemBadgesDifferInTheirSymbols) {
    // The white dots of the symbol, compared badge by badge.
    auto symbol = [](const engine::Image& badge) {
        std::vector<bool> white;
        for (std::uint32_t p : badge.pixels) {
            const Rgba c = Unpack(p);
            white.push_back(c.r > 240 && c.g > 240 && c.b > 240);
        }
        return white;
    };
    for (int i = 0; i < Artwork::itemPictures; ++i) {
        const engine::Image badge = Artwork::ItemBadge(i);
        EXPECT_EQ(Unpack(badge.at(0, 0)).a, 0) << i;  // round, with clear corners
        for (int j = i + 1; j < Artwork::itemPictures; ++j) {
            EXPECT_NE(symbol(badge), symbol(Artwork::ItemBadge(j))) << i << " and " << j;
        }
    }
}

TEST(Artwork, IconsPointTheirWay) {
    // Left and right are mirror images; the two turns too.
    auto mirrored = [](const engine::Image& a, const engine::Image& b) {
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (a.at(x, y) != b.at(a.width - 1 - x, y)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(mirrored(Artwork::Icon("left"), Artwork::Icon("right")));
    EXPECT_TRUE(mirrored(Artwork::Icon("rotate-left"), Artwork::Icon("rotate-right")));
    EXPECT_TRUE(mirrored(Artwork::Icon("view-left"), Artwork::Icon("view-right")));
    // An icon that is its own mirror image, or is blank, would pass the checks above without
    // pointing anywhere. This rules that out for the left arrow.
    EXPECT_FALSE(mirrored(Artwork::Icon("left"), Artwork::Icon("left")));
    // The left arrow's tip is its leftmost column: a single dot there, the full shaft at the
    // right end.
    const engine::Image left = Artwork::Icon("left");
    auto opaqueInColumn = [&](int x) {
        int count = 0;
        for (int y = 0; y < left.height; ++y)
            count += Unpack(left.at(x, y)).a > 0;
        return count;
    };
    // The two loops skip the clear columns on either side. For a blank picture first ends at width
    // and last at 0, so the ASSERT fails before any column is compared.
    int first = 0, last = left.width - 1;
    while (first < left.width && opaqueInColumn(first) == 0)
        ++first;
    while (last > 0 && opaqueInColumn(last) == 0)
        --last;
    ASSERT_LT(first, last);
    EXPECT_LT(opaqueInColumn(first), opaqueInColumn(last));
}

TEST(Artwork, StripsThatScrollRepeatNothingAtTheirEdges) {
    engine::TextureLibrary textures;
    Artwork::Fill(textures);
    // The flash is brightest in its middle row and fades to its edges.
    const engine::Image* flash = textures.Get("line-destroy");
    ASSERT_NE(flash, nullptr);
    EXPECT_GT(Unpack(flash->at(10, flash->height / 2)).a, Unpack(flash->at(10, 0)).a);
    // The dead line has both of its stripes along every row.
    const engine::Image* band = textures.Get("dead-line");
    ASSERT_NE(band, nullptr);
    for (int y = 0; y < band->height; ++y) {
        // Collects the distinct packed values of one row. Exactly two means that both stripes
        // occur and that no blended third colour lies between them.
        std::set<std::uint32_t> seen;
        for (int x = 0; x < band->width; ++x)
            seen.insert(band->at(x, y));
        EXPECT_EQ(seen.size(), 2u) << y;
    }
}

}  // namespace
