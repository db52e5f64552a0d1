#include "board/BlockInfo.h"

BlockInfo::BlockInfo() {
    SetRotation(0);
}

void BlockInfo::SetRotation(int rotation) {
    if (rotation < 0) rotation = 3;
    if (rotation > 3) rotation = 0;
    rotation_ = rotation;
    UpdateElementLocationInfo();
    UpdateElementMapInfo();
    UpdateElementMaskInfo();
}

void BlockInfo::UpdateElementLocationInfo() {
    elementLocation = BlockShapes::FixedElementLocaion(type, rotation_);
}

void BlockInfo::UpdateElementMapInfo() {
    elementMap = &BlockShapes::FixedElementMap(type, rotation_);
}

void BlockInfo::UpdateElementMaskInfo() {
    elementMask = &BlockShapes::FixedElementMask(type, rotation_);
}

void BlockInfo::CopyState(const BlockInfo& info) {
    type = info.type;
    locationX = info.locationX;
    locationY = info.locationY;
    locationOffset = info.locationOffset;
    SetRotation(info.rotation_);
}

int BlockInfo::GetElementBoardLocationX(int i) const {
    return locationX + locationOffset + elementLocation[std::size_t(i)] % 4;
}

int BlockInfo::GetElementBoardLocationY(int i) const {
    return locationY + elementLocation[std::size_t(i)] / 4;
}
