/*
 * Builds a tool screen for viewing and editing block shapes: four grids of 4 by 4 bricks, one for
 * each rotation, with a number label above and a row of buttons below. One MainMaker on the root
 * holds the grids and the label, and the buttons call it to change the shape or print it. The
 * grids refer back to it, reading its number when a cell is placed, so it has to be created before
 * them.
 */
#include "scenes/ShapeMakerScene.h"

#include <functional>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/HumanTouchControl.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/Palette.h"
#include "scenes/ScreenButton.h"
#include "settings/LanguageFont.h"
#include "tools/BackgroundBrick.h"
#include "tools/ElementLabel.h"
#include "tools/MainMaker.h"
#include "tools/TypeMaker.h"
#include "ui/InterfaceRoot.h"

namespace shape_maker {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;

constexpr Color kWhite = palette::white;
constexpr Color kBrickColor = palette::brick;
constexpr Color kBackground = palette::gameBackground;

// Only x is passed, because the parent node carries the height of the row. The collider matches
// the picture, so the whole button can be touched.
void Button(engine::Engine& engine, Node& parent, std::string name, std::string_view key, float x,
            std::function<void()> onClick) {
    constexpr Vec2 size{220, 80};
    Node& node = engine.CreateNode(std::move(name), &parent);
    node.localPosition = {x, 0, 0};
    engine::Sprite& sprite = node.sprite.emplace();
    sprite.texture = "button";
    sprite.size = size;
    node.collider = engine::Collider{{0, 0, 0}, {size.x, size.y, 1}};
    node.AddComponent<ScreenButton>().onClick = std::move(onClick);
    scene_nodes::Label(engine, &node, "Text", engine.localization().Get(key), 30, {0, 0, 0})
        .text->order = 11;
}

TypeMaker& Grid(engine::Engine& engine, Node& root, int rotation, const MainMaker& main) {
    Node& grid = engine.CreateNode("Grid-" + std::to_string(rotation), &root);
    // Grids line up to the right by rotation: rotation 2 stands two spacings from the first.
    grid.localPosition = firstGridPosition + Vec3{gridSpacing * float(rotation), 0, 0};
    auto& maker = grid.AddComponent<TypeMaker>();
    Node& bricks = engine.CreateNode("Bricks", &grid);
    for (int cell = 0; cell < 16; ++cell) {
        Node& brick = engine.CreateNode("Brick-" + std::to_string(cell), &bricks);
        // Cells count along the rows, four to a row. Cell 6 is in column 6 % 4 = 2 and row 6 / 4 =
        // 1, so it lies two offsets along x and one along y. The index stored on the brick follows
        // the same count, so the two must change together.
        brick.localPosition = {maker.offset * float(cell % 4), maker.offset * float(cell / 4), 0};
        engine::Sprite& sprite = brick.sprite.emplace();
        sprite.color = kBrickColor;
        sprite.size = {cellSize, cellSize};
        brick.collider = engine::Collider{{0, 0, 0}, {cellSize, cellSize, 1}};
        brick.AddComponent<BackgroundBrick>().index = cell;
    }
    // Placed cells get a group of their own, apart from the bricks, so they can be replaced
    // without touching the grid behind them.
    Node& elements = engine.CreateNode("Elements", &grid);
    maker.elementsGroup = &elements;
    // A placed cell shows the picture of the type on view and its entry number.
    const MainMaker* shown = &main;
    // Runs later, when a cell is placed, and reads the number at that moment, so new cells follow
    // the type on view. It holds the engine and the maker without owning them; both must outlive
    // the grid.
    maker.cellTemplate = [&engine, shown](Node& parent) -> Node& {
        Node& cell = engine.CreateNode("Element", &parent);
        engine::Sprite& sprite = cell.sprite.emplace();
        sprite.texture = "block-" + std::to_string(shown->number);
        sprite.size = {cellSize, cellSize};
        // Puts the placed cell in front of the brick at the same spot.
        sprite.order = 1;
        Node& number = engine.CreateNode("Number", &cell);
        number.text = engine::Text{"", LanguageFont(engine), 26, kWhite};
        cell.AddComponent<ElementLabel>().textNode = &number;
        return cell;
    };
    return maker;
}

}  // namespace

void Build(engine::Engine& engine) {
    classic_mode::PrepareArtwork(engine);
    Node& cameraNode = engine.CreateNode("UICamera");
    cameraNode.localPosition = {0, 0, -10};
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.clearBackground = true;
    camera.background = kBackground;

    Node& root = engine.CreateNode("ShapeMaker");
    auto& interfaceRoot = root.AddComponent<InterfaceRoot>();
    interfaceRoot.referenceWidth = referenceWidth;
    auto& layout = root.AddComponent<InterfaceLayout>();
    layout.root = &interfaceRoot;
    layout.cam = &camera;
    // Applied by hand once the reference width, root and camera are all set, so the view fits
    // before the first frame.
    layout.Apply();
    root.AddComponent<HumanTouchControl>().main = &camera;
    auto& main = root.AddComponent<MainMaker>();

    scene_nodes::Label(engine, &root, "Title", engine.localization().Get("k_shapeMaker"), 48,
                       {0, 220, 0});
    main.label = &scene_nodes::Label(engine, &root, "Number", "", 64, {0, 140, 0});
    // The array index is the rotation, the same number that names and places the grid.
    for (int r = 0; r < 4; ++r)
        main.makers[std::size_t(r)] = &Grid(engine, root, r, main);

    Node& buttons = engine.CreateNode("Buttons", &root);
    buttons.localPosition = {0, buttonRowY, 0};
    MainMaker* maker = &main;
    // The buttons are 220 wide and 240 apart, which leaves gaps of 20. The row runs from -470 to
    // 470, centred on the screen.
    Button(engine, buttons, "Prev", "k_shapePrev", -360, [maker] { maker->LoadPrev(); });
    Button(engine, buttons, "Next", "k_shapeNext", -120, [maker] { maker->LoadNext(); });
    Button(engine, buttons, "PrintCode", "k_shapePrintCells", 120, [maker] { maker->PrintCode(); });
    Button(engine, buttons, "PrintMapCode", "k_shapePrintRows", 360,
           [maker] { maker->PrintMapCode(); });
}

void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace shape_maker
