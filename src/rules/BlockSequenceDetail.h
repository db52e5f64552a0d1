#pragma once

// One block of the sequence: its type and the item mark one of its cells may carry.
struct BlockSequenceDetail {
    int type = 0;
    int specialType = -1;     // item number 0..6, -1 for none
    int specialLocation = 0;  // index in the rotation-0 cell list of the marked cell
    bool operator==(const BlockSequenceDetail&) const = default;
};
