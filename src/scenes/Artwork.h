#pragma once

#include <string>
#include <string_view>

#include "engine/Image.h"
#include "engine/Math.h"

// The game's pictures, drawn in code when the program starts so that it needs no image files:
// bevelled cells, item badges, the row flash and dead-line strips, panels, buttons and their
// icons. Every picture is made from a few constants here, so its look is easy to change.
class Artwork final {
public:
    static constexpr int cellPixels = 32;
    static constexpr int blockPictures = 20;  // 0..16 the block types, all 20 for garbage rows
    static constexpr int itemPictures = 7;

    // The base colour of cell picture n (0..19); 20 is the grey dead picture.
    static engine::Color CellColor(int picture);
    // The badge colour of item number n (0..6).
    static engine::Color ItemColor(int item);

    // Fills the library with every picture the scenes name:
    //   "block-0".."block-19", "block-dead"; "projected-<cell name>" for each of them;
    //   "item-0".."item-6"; "item-projected-0".."3", "item-effect-0", "item-effect-1", "bullet";
    //   "line-destroy", "dead-line"; "board-back", "hold-slot", the panels of
    //   panelShapes, "button", "button-round"; the focus rings "focus-ring" and
    //   "focus-ring-round" and the hover faces "button-hover" and "button-round-hover";
    //   "icon-<name>" for the names of IconNames().
    static void Fill(engine::TextureLibrary& textures);

    // The panels, each drawn at the size it is shown (world units for the board's side
    // columns, interface units for "panel-..."), so that their rounded corners stay round.
    struct PanelShape {
        const char* name;
        float width, height;
        float opacity;  // of an interface panel's fill: what shows through from behind
    };
    static constexpr PanelShape panelShapes[] = {
        {"side-next", 3.6f, 13.6f, 0.92f},
        {"side-counter", 3.6f, 8.6f, 0.92f},
        {"side-hold", 3.6f, 9.6f, 0.92f},
        {"panel-pause", 520, 470, 0.94f},
        {"panel-gameover", 620, 820, 0.94f},
        {"panel-controls", 1040, 1400, 1.0f},
        // A panel's buttons in two columns, on a screen on its side.
        {"panel-wide", 1020, 560, 0.94f}};

    // The icons: left, right, rotate-left, rotate-right, down, drop, pause, view-left,
    // view-home, view-right.
    static constexpr std::string_view iconNames[] = {
        "left", "right", "rotate-left", "rotate-right", "down",
        "drop", "pause", "view-left",   "view-home",    "view-right"};

    static engine::Image Cell(engine::Color base);
    // A lighter, mostly see-through copy of a cell: where the falling block will land.
    static engine::Image ProjectedCell(engine::Color base);
    static engine::Image ItemBadge(int item);
    static engine::Image Icon(std::string_view name);
};
