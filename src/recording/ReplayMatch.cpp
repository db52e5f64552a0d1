/*
 * Feeds the records of a network match back to its two boards. Install links the boards to this
 * object, Take sorts incoming records into stores per board, and the boards pull from these
 * through Board and GetBlockSequence. Blocks are looked up by index and stay in their list, while
 * garbage patterns are used up through a read position. A board can see no more than the records
 * taken so far, so Take must be called in the recorded order.
 */
#include "recording/ReplayMatch.h"

#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardStateTransfer.h"
#include "board/GameStateManager.h"
#include "recording/NetworkReplay.h"

namespace {

// No list or queue grows past what a match could bring.
constexpr std::size_t maxEntries = 20000;

}  // namespace

// The boards keep plain pointers to this object and into boards_, so it must stay at its address
// for as long as they play.
void ReplayMatch::Install(GameStateManager& state, const std::array<int, 2>& lists) {
    state_ = &state;
    listOfBoard_ = lists;
    const std::array<BoardController*, 2> boards{state.board1, state.board2};
    for (std::size_t i = 0; i < boards.size(); ++i) {
        boards_[i].match = this;
        boards_[i].index = int(i);
        controllers_[i] = boards[i];
        if (BoardController* board = boards[i]) {
            board->match = &boards_[i];
            if (board->side && board->side->sequence) board->side->sequence->netManager = this;
        }
    }
}

void ReplayMatch::Take(const replay::Operation& record) {
    namespace nr = network_replay;
    const std::size_t which = record.board != 0 ? 1 : 0;
    switch (record.kind) {
        case nr::serverStateKind:
            // The argument holds a value and a flag in its lowest bit: 7 is value 3 with the flag
            // set.
            if (state_) state_->ConfigState(record.argument / 2, (record.argument & 1) != 0);
            break;
        case nr::blockDetailKind:
            if (lists_[which].size() < maxEntries)
                lists_[which].push_back(nr::UnpackDetail(record.argument));
            break;
        case nr::startedKind:
            started_ = true;
            break;
        case nr::garbagePatternKind:
            if (patterns_[which].size() < maxEntries) patterns_[which].push_back(record.argument);
            break;
        case nr::boardCopyWordKind:
            // One word past maxWords is let in, so an overlong copy does not end up with the
            // length of a full one.
            if (copyWords_[which].size() <= BoardState::maxWords)
                copyWords_[which].push_back(record.argument);
            break;
        case nr::boardCopyTakenKind: {
            // The board takes the copy here as it did when played; words that are not a state
            // are let go, and the playback's checks then tell where it parted.
            const std::optional<BoardState> copy = BoardState::FromWords(copyWords_[which]);
            // Cleared before the copy is judged, so that the next one starts empty even when this
            // one is dropped.
            copyWords_[which].clear();
            if (!copy || !controllers_[which]) break;
            BoardStateTransfer::Give(*controllers_[which], *copy);
            // The copy also says how many patterns its board had used. If it says 5 and 3 have
            // arrived, the position becomes 3, since reading relies on it not passing the end.
            patternsRead_[which] =
                std::min(std::size_t(copy->garbageRead), patterns_[which].size());
            break;
        }
        default:
            break;
    }
}

BlockSequenceDetail ReplayMatch::GetBlockSequence(int index, BoardController* board) {
    const int which = board == controllers_[1] ? 1 : 0;
    // Both boards may read the same list: listOfBoard_ decides, not the board's own index.
    const std::vector<BlockSequenceDetail>& list = ListOf(which);
    if (index < 0 || std::size_t(index) >= list.size()) return BlockSequenceDetail{};
    return list[std::size_t(index)];
}

bool ReplayMatch::Board::HasBlock(int blockIndex) const {
    return blockIndex >= 0 && std::size_t(blockIndex) < match->ListOf(index).size();
}

bool ReplayMatch::Board::HasGarbagePattern() const {
    const auto which = std::size_t(index);
    return match->patternsRead_[which] < match->patterns_[which].size();
}

int ReplayMatch::Board::NextGarbagePattern() {
    const auto which = std::size_t(index);
    if (!HasGarbagePattern()) return 0;
    return match->patterns_[which][match->patternsRead_[which]++];
}
