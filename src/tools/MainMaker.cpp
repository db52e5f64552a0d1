/*
 * Loads the rotations of one block type onto the grids and turns what the grids hold back into
 * text. Loading reads the table copied from the board's shapes, while printing asks the grids
 * themselves. Nothing here writes a grid back to the table, so loading again brings back the
 * table's cells.
 */
#include "tools/MainMaker.h"

#include <ostream>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "tools/TypeMaker.h"

namespace {

// "Data : {" list ", " list ... "},", each list "new int[] {" values "}".
template <class Values>
std::string Frame(const std::array<TypeMaker*, BlockShapes::numberOfRotation>& makers,
                  Values values) {
    std::string line = "Data : {";
    for (std::size_t r = 0; r < makers.size(); ++r) {
        if (r > 0) line += ", ";
        line += "new int[] {";
        // An unset grid still gets an empty list, so a list's position keeps telling its rotation.
        const std::vector<int> list = makers[r] ? values(*makers[r]) : std::vector<int>{};
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) line += ",";
            line += std::to_string(list[i]);
        }
        line += "}";
    }
    return line + "},";
}

std::vector<int> CellList(const TypeMaker& maker) {
    int placed = 0;
    // Locations reports through placed how many leading entries are in use; the entries after them
    // are left out.
    const auto locations = maker.Locations(placed);
    return {locations.begin(), locations.begin() + placed};
}

std::vector<int> RowMasks(const TypeMaker& maker) {
    const std::vector<int> cells = CellList(maker);
    const BlockShapes::RowMasks masks = BlockShapes::RowMasksOf(cells);
    return {masks.begin(), masks.end()};
}

}  // namespace

MainMaker::ShapeTable MainMaker::CopyOfShapeTable() {
    ShapeTable table;
    for (int t = 0; t < BlockShapes::numberOfType; ++t) {
        for (int r = 0; r < BlockShapes::numberOfRotation; ++r) {
            const auto cells = BlockShapes::FixedElementLocaion(t, r);
            table[std::size_t(t)][std::size_t(r)].assign(cells.begin(), cells.end());
        }
    }
    return table;
}

void MainMaker::Start() {
    // The first load comes 0.1 seconds after the start and sets number to 0, so a type chosen
    // before then is lost.
    Invoke([this] { DelayStart(); }, 0.1f);
}

void MainMaker::DelayStart() {
    number = 0;
    Load();
}

void MainMaker::Load() {
    if (label && label->text) label->text->text = std::to_string(number);
    // The old type's cells go first, because the loop below only adds cells.
    for (TypeMaker* maker : makers) {
        if (maker) maker->Clear();
    }
    for (std::size_t r = 0; r < makers.size(); ++r) {
        if (!makers[r]) continue;
        // number is used as an index without a check, so it must stay between 0 and numberOfType -
        // 1.
        for (int location : ElementLocaion[std::size_t(number)][r])
            makers[r]->LoadElement(location);
    }
}

void MainMaker::LoadPrev() {
    // Stops at the first type instead of wrapping round; the grids are reloaded even then.
    if (number > 0) --number;
    Load();
}

void MainMaker::LoadNext() {
    if (number < BlockShapes::numberOfType - 1) ++number;
    Load();
}

std::string MainMaker::CodeText() const {
    return Frame(makers, CellList);
}

std::string MainMaker::MapCodeText() const {
    return Frame(makers, RowMasks);
}

void MainMaker::PrintCode() {
    Console() << CodeText() << std::endl;
}

void MainMaker::PrintMapCode() {
    Console() << MapCodeText() << std::endl;
}

std::ostream& MainMaker::Console() {
    return console ? *console : engine().diagnostics();
}
