#pragma once

// Something that takes a cell of a 4 x 4 grid when one of its background cells is clicked.
class PositionSelector {
public:
    virtual ~PositionSelector() = default;
    virtual void SelectPosition(int location) = 0;
};
