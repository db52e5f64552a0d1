#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "rules/BlockShapes.h"

class TypeMaker;

namespace engine {
class Node;
}

// Drives the shape maker: shows the four rotations of one block type on four grids and prints
// what the grids hold as source-like text, as cell lists or as row masks.
class MainMaker final : public engine::Component {
public:
    using ShapeTable = std::array<std::array<std::vector<int>, BlockShapes::numberOfRotation>,
                                  BlockShapes::numberOfType>;

    // The cells of every type and rotation, copied from the board's shape table.
    ShapeTable ElementLocaion = CopyOfShapeTable();
    int number = 0;
    engine::Node* label = nullptr;  // its text shows `number`
    std::array<TypeMaker*, BlockShapes::numberOfRotation> makers{};
    // Where the prints go; unset, the engine's diagnostics (the developer console).
    std::ostream* console = nullptr;

    void DelayStart();
    void Load();
    void LoadPrev();
    void LoadNext();
    void PrintCode();
    void PrintMapCode();

    // The lines the two prints write, without the line end.
    std::string CodeText() const;
    std::string MapCodeText() const;

    static ShapeTable CopyOfShapeTable();

protected:
    void Start() override;

private:
    std::ostream& Console();
};
