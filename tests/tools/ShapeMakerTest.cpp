// The shape maker scene: what it loads and prints for every block type, checked against the
// board's shape table, and its grids clicked through the scene's camera.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "rules/BlockShapes.h"
#include "support/ShapeMakerFixture.h"
#include "tools/BackgroundBrick.h"
#include "tools/ElementLabel.h"
#include "tools/MainMaker.h"
#include "tools/TypeMaker.h"

namespace {

using tools_test::ShapeMakerScene;

// The four "new int[] {...}" lists of a printed line, read back as numbers. The line must be
// exactly one frame "Data : {" list ", " list ", " list ", " list "}," and a line end.
std::vector<std::vector<int>> ParsePrint(const std::string& text) {
    // Static, so the expression is built once for all calls. The four groups capture the lists
    // without their braces.
    static const std::regex line(
        R"(Data : \{new int\[\] \{([0-9,]*)\}, new int\[\] \{([0-9,]*)\}, )"
        R"(new int\[\] \{([0-9,]*)\}, new int\[\] \{([0-9,]*)\}\},\n)");
    std::smatch match;
    // regex_match must cover the whole text, so a second printed line or a missing line end fails
    // too. The empty result makes the callers' size check stop them before they index a list.
    if (!std::regex_match(text, match, line)) {
        ADD_FAILURE() << "not one printed shape line: \"" << text << "\"";
        return {};
    }
    std::vector<std::vector<int>> lists;
    // match[0] is the whole text; the lists are groups 1 to 4, in rotation order.
    for (int i = 1; i <= 4; ++i) {
        std::vector<int> values;
        const std::string list = match[i].str();
        std::size_t start = 0;
        // For "1,2" the first comma is at 1, giving 1 and start 2; no further comma is found, so
        // the end, 3, stands in for it, giving 2 and start 4, which ends the loop.
        while (start < list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            // Two commas in a row make comma equal to start. This names the list at fault before
            // std::stoi throws on the empty piece.
            EXPECT_GT(comma, start) << "empty entry in \"" << list << "\"";
            values.push_back(std::stoi(list.substr(start, comma - start)));
            start = comma + 1;
        }
        // A trailing comma escapes the loop: in "1,2," start reaches 4, the size of the text, and
        // the loop ends without looking for another entry. Hence the separate check.
        EXPECT_NE(list.back(), ',') << list;
        lists.push_back(values);
    }
    return lists;
}

// Sets the number directly instead of clicking through the types, so a test can reach any type in
// one call.
void LoadType(ShapeMakerScene& scene, int type) {
    scene.main().number = type;
    scene.main().Load();
    scene.engine().Step();  // the cells of the type before are removed at the end of the frame
}

// Counts the nodes really present under the grid, apart from the grid's own count, so that cells
// left over from an earlier type are noticed.
int PlacedNodes(ShapeMakerScene& scene, int rotation) {
    engine::Node& elements =
        scene.Node("/ShapeMaker/Grid-" + std::to_string(rotation) + "/Elements");
    return int(elements.childCount());
}

TEST(ShapeMakerTest, EveryTypePrintsTheCellListsOfTheShapeTable) {
    ShapeMakerScene scene;
    for (int type = 0; type < BlockShapes::numberOfType; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        LoadType(scene, type);
        scene.main().PrintCode();
        // TakeConsole also empties the stream, so the next type is parsed from its own line alone.
        const auto lists = ParsePrint(scene.TakeConsole());
        ASSERT_EQ(lists.size(), 4u);
        for (int r = 0; r < 4; ++r) {
            // Copied into a vector to compare in order: a shape with the right cells in another
            // order fails, since the order gives the cells their entry numbers.
            const auto cells = BlockShapes::FixedElementLocaion(type, r);
            EXPECT_EQ(lists[std::size_t(r)], std::vector<int>(cells.begin(), cells.end()))
                << "rotation " << r;
            EXPECT_EQ(PlacedNodes(scene, r), int(cells.size())) << "rotation " << r;
        }
    }
}

TEST(ShapeMakerTest, EveryTypePrintsTheRowMasksOfTheShapeTable) {
    ShapeMakerScene scene;
    for (int type = 0; type < BlockShapes::numberOfType; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        LoadType(scene, type);
        scene.main().PrintMapCode();
        const auto lists = ParsePrint(scene.TakeConsole());
        ASSERT_EQ(lists.size(), 4u);
        for (int r = 0; r < 4; ++r) {
            // A rotation has one mask per row, and empty rows are printed as 0, so the lists have
            // the same length whatever the shape.
            const BlockShapes::RowMasks& masks = BlockShapes::FixedElementMap(type, r);
            EXPECT_EQ(lists[std::size_t(r)], std::vector<int>(masks.begin(), masks.end()))
                << "rotation " << r;
        }
    }
}

TEST(ShapeMakerTest, TheTwoCellShapePrintsAsTheDeveloperExpects) {
    ShapeMakerScene scene;
    // Cell n lies in column n % 4 of row n / 4, and sets the bit of its column in the mask of its
    // row. Cells 1 and 2 share row 0: 2 + 4 = 6, so {6,0,0,0}. Cells 5 and 1 are both in column 1,
    // of rows 1 and 0: {2,2,0,0}. The turned pairs list the same cells in reverse, which changes
    // the cell lists but not the masks.
    LoadType(scene, 1);
    scene.main().PrintCode();
    EXPECT_EQ(scene.TakeConsole(),
              "Data : {new int[] {1,2}, new int[] {5,1}, new int[] {2,1}, new int[] {1,5}},\n");
    scene.main().PrintMapCode();
    EXPECT_EQ(scene.TakeConsole(),
              "Data : {new int[] {6,0,0,0}, new int[] {2,2,0,0}, new int[] {6,0,0,0}, "
              "new int[] {2,2,0,0}},\n");
}

TEST(ShapeMakerTest, StartsWithTheSingleCellAfterATenthOfASecond) {
    // The fixture has already run 0.2 seconds, so the delayed load is done by now.
    ShapeMakerScene scene;
    EXPECT_EQ(scene.main().number, 0);
    EXPECT_EQ(scene.Node("/ShapeMaker/Number").text->text, "0");
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(scene.grid(r).count, 1);
        EXPECT_EQ(scene.grid(r).element[0]->location, 1);
    }
    // Every text of the scene is in the language tables, and nothing went wrong.
    EXPECT_EQ(scene.diagnostics(), "");
}

TEST(ShapeMakerTest, TheFirstTypeLoadsOnlyAfterATenthOfASecond) {
    std::ostringstream log;
    engine::Engine::Options options;
    options.diagnostics = &log;
    // Built by hand because the fixture's constructor runs past the delay that is to be observed
    // here.
    engine::Engine engine(std::move(options));
    engine.SetAudio(std::make_unique<engine::HeadlessAudio>());
    shape_maker::Register(engine);
    engine.LoadSceneNow(shape_maker::sceneName);
    MainMaker& main = *engine.Find("/ShapeMaker")->GetComponent<MainMaker>();
    main.number = 9;  // the delayed start begins at type 0 whatever was set
    // After two frames the grid is still empty; after four, type 0 is loaded and the 9 set above
    // has been replaced.
    engine.StepFrames(2);
    EXPECT_EQ(main.makers[0]->count, 0);
    engine.StepFrames(2);
    EXPECT_EQ(main.number, 0);
    EXPECT_EQ(main.makers[0]->count, 1);
}

TEST(ShapeMakerTest, PlacedCellsCarryTheirEntryNumberNameAndPosition) {
    ShapeMakerScene scene;
    LoadType(scene, 12);  // {4, 0, 1, 2, 6} in rotation 0
    TypeMaker& grid = scene.grid(0);
    ASSERT_EQ(grid.count, 5);
    // Entry numbers follow the order of the list, not the position on the grid, and count from 1.
    // Entry 1 is cell 4: column 0, row 1, so it sits at (0, 50). Entry 5 is cell 6: column 2, row
    // 1, at (100, 50).
    const int expected[] = {4, 0, 1, 2, 6};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i + 1));
        const ElementLabel* label = grid.element[std::size_t(i)].get();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->index, i + 1);
        EXPECT_EQ(label->location, expected[i]);
        EXPECT_EQ(label->x, expected[i] % 4);
        EXPECT_EQ(label->y, expected[i] / 4);
        const engine::Node& cell = label->node();
        EXPECT_EQ(cell.name(), "Element-" + std::to_string(i + 1));
        EXPECT_EQ(cell.parent(), grid.elementsGroup);
        EXPECT_EQ(cell.localPosition.x, 50.0f * float(label->x));
        EXPECT_EQ(cell.localPosition.y, 50.0f * float(label->y));
        EXPECT_EQ(cell.localScale.x, 1.0f);
        ASSERT_NE(label->textNode, nullptr);
        ASSERT_TRUE(label->textNode->text);
        EXPECT_EQ(label->textNode->text->text, std::to_string(i + 1));
    }
    // The slots past the last placed cell must be empty, so that nothing of the earlier type 0
    // remains there.
    for (std::size_t i = 5; i < TypeMaker::slots; ++i)
        EXPECT_FALSE(grid.element[i]);
}

TEST(ShapeMakerTest, ClickingACellPlacesItOnThatGridOnly) {
    ShapeMakerScene scene;  // type 0: cell 1 on every grid
    scene.ClickCell(2, 6);
    EXPECT_EQ(scene.grid(2).count, 2);
    // The clicked cell is appended after the shape's own cell 1, and the print keeps that order:
    // {1,6}.
    EXPECT_EQ(scene.grid(2).element[1]->location, 6);
    for (int r : {0, 1, 3})
        EXPECT_EQ(scene.grid(r).count, 1) << "grid " << r;
    scene.main().PrintCode();
    EXPECT_EQ(scene.TakeConsole(),
              "Data : {new int[] {1}, new int[] {1}, new int[] {1,6}, new int[] {1}},\n");
}

TEST(ShapeMakerTest, ClickingTheSameCellTwicePlacesItOnce) {
    ShapeMakerScene scene;
    scene.ClickCell(0, 9);
    scene.ClickCell(0, 9);
    EXPECT_EQ(scene.grid(0).count, 2);
    // The node count is checked too, since a second node on the same spot would not show in the
    // grid's count.
    EXPECT_EQ(PlacedNodes(scene, 0), 2);
    // A cell that the loaded shape holds already is not placed again either.
    scene.ClickCell(0, 1);
    EXPECT_EQ(scene.grid(0).count, 2);
}

TEST(ShapeMakerTest, ASixthClickDoesNothing) {
    ShapeMakerScene scene;
    LoadType(scene, 11);  // five cells: 1, 4, 9, 6, 5
    // Cell 15 is free on this grid, so the click is refused for the number of cells and not as a
    // repeat.
    scene.ClickCell(1, 15);
    EXPECT_EQ(scene.grid(1).count, 5);
    EXPECT_EQ(PlacedNodes(scene, 1), 5);
    EXPECT_FALSE(scene.grid(1).element[5]);
    // The grid still takes cells up to five after a clear.
    scene.grid(1).Clear();
    // Six clicks for five places: 15 down to 11 are taken and 10 is refused, which leaves 11 as
    // the last entry.
    for (int cell : {15, 14, 13, 12, 11, 10})
        scene.ClickCell(1, cell);
    EXPECT_EQ(scene.grid(1).count, 5);
    EXPECT_EQ(PlacedNodes(scene, 1), 5);
    EXPECT_EQ(scene.grid(1).element[4]->location, 11);
}

TEST(ShapeMakerTest, PreviousAndNextStopAtTheFirstAndLastType) {
    ShapeMakerScene scene;
    scene.Click("/ShapeMaker/Buttons/Prev");
    EXPECT_EQ(scene.main().number, 0);
    // Twenty clicks are more than the 16 steps from type 0 to type 16. One step back must then
    // give 15, which shows that the extra clicks were not counted.
    for (int i = 0; i < 20; ++i)
        scene.Click("/ShapeMaker/Buttons/Next");
    EXPECT_EQ(scene.main().number, 16);
    EXPECT_EQ(scene.Node("/ShapeMaker/Number").text->text, "16");
    EXPECT_EQ(scene.grid(3).count, int(BlockShapes::FixedElementLocaion(16, 3).size()));
    scene.Click("/ShapeMaker/Buttons/Prev");
    EXPECT_EQ(scene.main().number, 15);
}

TEST(ShapeMakerTest, ALoadReplacesTheCellsClickedBefore) {
    ShapeMakerScene scene;
    scene.ClickCell(0, 12);
    scene.ClickCell(0, 13);
    scene.Click("/ShapeMaker/Buttons/Next");
    // A further frame, so that the nodes of the replaced cells are gone before they are counted.
    scene.engine().Step();
    EXPECT_EQ(scene.grid(0).count, 2);
    EXPECT_EQ(PlacedNodes(scene, 0), 2);
    scene.main().PrintCode();
    const auto lists = ParsePrint(scene.TakeConsole());
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0], (std::vector<int>{1, 2}));
}

TEST(ShapeMakerTest, ThePrintButtonsWriteToTheConsole) {
    ShapeMakerScene scene;
    scene.Click("/ShapeMaker/Buttons/PrintCode");
    EXPECT_EQ(scene.TakeConsole(),
              "Data : {new int[] {1}, new int[] {1}, new int[] {1}, new int[] {1}},\n");
    // Type 0 holds cell 1 on all four grids: column 1 of row 0, hence the mask 2.
    scene.Click("/ShapeMaker/Buttons/PrintMapCode");
    EXPECT_EQ(scene.TakeConsole(),
              "Data : {new int[] {2,0,0,0}, new int[] {2,0,0,0}, new int[] {2,0,0,0}, "
              "new int[] {2,0,0,0}},\n");
}

TEST(ShapeMakerTest, ABrickOutsideAGridDoesNothing) {
    engine::Engine engine;
    // This node has no grid above it, so the click finds nowhere to place a cell and must simply
    // return.
    engine::Node& loose = engine.CreateNode("Loose");
    auto& brick = loose.AddComponent<BackgroundBrick>();
    brick.index = 3;
    brick.OnClickBrick();  // must not reach anything
    engine::Node& gridNode = engine.CreateNode("Grid");
    auto& grid = gridNode.AddComponent<TypeMaker>();
    // The brick is put two levels below the grid, so looking at its direct parent would not be
    // enough to find the TypeMaker.
    engine::Node& inner = engine.CreateNode("Inner", &gridNode);
    engine::Node& deeper = engine.CreateNode("Brick", &inner);
    auto& nested = deeper.AddComponent<BackgroundBrick>();
    nested.index = 7;
    nested.OnClickBrick();
    ASSERT_EQ(grid.count, 1);
    EXPECT_EQ(grid.element[0]->location, 7);
    EXPECT_EQ(grid.element[0]->node().parent(), &gridNode);  // no group set: the grid's node
}

}  // namespace
