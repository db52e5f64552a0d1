/*
 * Keeps the three references into the shape tables in step with type and rotation: turning the
 * block looks them up again.
 */
#include "board/BlockInfo.h"

BlockInfo::BlockInfo() {
    SetRotation(0);
}

void BlockInfo::SetRotation(int rotation) {
    BlockState::SetRotation(rotation);
    UpdateElementLocationInfo();
    UpdateElementMapInfo();
    UpdateElementMaskInfo();
}

void BlockInfo::UpdateElementLocationInfo() {
    elementLocation = BlockShapes::FixedElementLocaion(type, rotation());
}

void BlockInfo::UpdateElementMapInfo() {
    elementMap = &BlockShapes::FixedElementMap(type, rotation());
}

void BlockInfo::UpdateElementMaskInfo() {
    elementMask = &BlockShapes::FixedElementMask(type, rotation());
}

void BlockInfo::CopyState(const BlockState& info) {
    type = info.type;
    locationX = info.locationX;
    locationY = info.locationY;
    locationOffset = info.locationOffset;
    // The rotation goes last because its lookups read the type. Code that sets the type directly
    // must call SetRotation too, or the references stay with the old shape.
    SetRotation(info.rotation());
}
