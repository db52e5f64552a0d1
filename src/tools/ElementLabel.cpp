/*
 * Records which cell a label stands for and shows its entry number.
 */
#include "tools/ElementLabel.h"

#include <string>

#include "engine/Node.h"

void ElementLabel::Set(int entry, int cellLocation) {
    index = entry;
    location = cellLocation;
    // Cells run row by row, four to a row: cell 6 gives x 2 and y 1.
    x = cellLocation % 4;
    y = cellLocation / 4;
    engine::Node& shown = textNode ? *textNode : node();
    if (shown.text) shown.text->text = std::to_string(index);
}
