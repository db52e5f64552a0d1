#pragma once

// The player's board of the board fixture (no automatic fall, next and hold area), with the two
// hold buttons and the player's keys added.

#include "board/BoardSideArea.h"
#include "board/support/BoardFixture.h"
#include "engine/Node.h"
#include "input/HoldButton.h"
#include "input/PlayerAction.h"

namespace input_test {

class PlayerBoardScene : public board_test::BoardScene {
public:
    PlayerBoardScene() : BoardScene(Options()) {
        for (int i = 0; i < BoardSideArea::holdSlotCount; ++i) {
            engine::Node& buttonNode = engine().CreateNode("HoldButton", side->holdArea);
            buttonNode.localPosition = {0, -3.0f * float(i), 0};
            buttonNode.sprite.emplace();
            buttonNode.sprite->color = {0.4f, 0.4f, 0.4f, 1};
            buttonNode.collider.emplace();
            holdButtons[i] = &buttonNode.AddComponent<HoldButton>();
            holdButtons[i]->board = side;
            holdButtons[i]->index = i;
            side->holdButtons[std::size_t(i)] = holdButtons[i];
        }
        player = &engine().CreateNode("Player").AddComponent<PlayerAction>();
        player->control = board;
    }

    // Steps until the board has its falling block; false when none came.
    bool StepUntilBlock() { return board->activeBlock() || BoardScene::StepUntilBlock() > 0; }

    HoldButton* holdButtons[BoardSideArea::holdSlotCount] = {};
    PlayerAction* player = nullptr;

private:
    static board_test::BoardSceneOptions Options() {
        board_test::BoardSceneOptions options;
        options.withSide = true;  // gameSpeed 3: only the test moves the block
        return options;
    }
};

}  // namespace input_test
