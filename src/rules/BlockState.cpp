#include "rules/BlockState.h"

int BlockState::WrapRotation(int rotation) {
    if (rotation < 0) return 3;
    if (rotation > 3) return 0;
    return rotation;
}

int BlockState::GetElementBoardLocationX(int i) const {
    return currentX() + Cells()[std::size_t(i)] % 4;
}

int BlockState::GetElementBoardLocationY(int i) const {
    return locationY + Cells()[std::size_t(i)] / 4;
}

bool BlockState::CheckOverlap(const BoardGrid::Rows& rows) const {
    return BoardGrid::Collides(rows, Map(), currentX(), locationY);
}

bool BlockState::CheckNotOverlapMask(const BoardGrid::Rows& rows) const {
    return !BoardGrid::Collides(rows, Mask(), currentX(), locationY);
}

int BlockState::FindDockingPosition(const BoardGrid::Rows& rows) const {
    return BoardGrid::LandingRow(rows, Map(), currentX(), locationY);
}

bool BlockState::CanMoveDown(const BoardGrid::Rows& rows, bool rising) const {
    return BoardGrid::CanFall(rows, Map(), currentX(), locationY, rising);
}

std::optional<BlockState> BlockState::Moved(const BoardGrid::Rows& rows, int direction,
                                            bool rising) const {
    if (!BoardGrid::CanSlide(rows, Map(), locationX, currentX(), locationY, direction, rising))
        return std::nullopt;
    BlockState moved = *this;
    moved.locationX = currentX() + direction;
    moved.locationOffset = 0;
    return moved;
}

std::optional<BlockState> BlockState::Turned(const BoardGrid::Rows& rows, int direction,
                                             bool rising) const {
    if (type == 0) return *this;  // a single cell looks the same every way
    BlockState trial = *this;
    trial.SetRotation(rotation_ + direction);
    trial.locationY = BoardGrid::TrialRow(locationY, rising);

    if (CheckNotOverlapMask(rows)) {
        // Room to swing: the first kick that fits with its own room free, else the first that
        // fits at all.
        const std::size_t offsets = type == 4 ? 4 : 3;
        int firstFit = -1;
        int firstClear = -1;
        for (std::size_t k = 0; k < offsets; ++k) {
            trial.locationOffset = offsetSequence[k];
            if (trial.CheckOverlap(rows)) continue;
            if (firstFit < 0) firstFit = int(k);
            if (firstClear < 0 && trial.CheckNotOverlapMask(rows)) firstClear = int(k);
        }
        if (firstFit < 0) return std::nullopt;
        trial.locationOffset = offsetSequence[std::size_t(firstClear >= 0 ? firstClear : firstFit)];
    } else if (trial.CheckOverlap(rows)) {
        // Wedged in: no room to swing sideways, so only a turn in place.
        return std::nullopt;
    }
    // The block keeps its row, also when the trial was tested one lower.
    trial.locationY = locationY;
    return trial;
}
