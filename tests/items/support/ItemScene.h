#pragma once

// A board for the item block tests: the board fixture of the board tests with the item block
// factory in place, the board's start sequence already played (so the game loop has made its
// first block, or none, and stopped: speed 3 has no gravity), and every effect recorded.

#include <string>
#include <vector>

#include "board/support/BoardFixture.h"
#include "engine/Node.h"
#include "items/BulletAction.h"
#include "items/ItemEffect.h"
#include "items/SpecialBlockFactory.h"
#include "items/SpecialType.h"

namespace items_test {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

constexpr int kEmpty = BoardController::emptyLine;
constexpr int kFull = BoardController::fullLine;
// The game loop's "ready", "go" and first block take about a second.
constexpr int kStartFrames = 40;

struct RecordedEffect {
    int index;  // the effect template used
    engine::Ref<engine::Node> node;
};

class ItemScene {
public:
    explicit ItemScene(BoardSceneOptions options = {}) : scene(options) {
        SpecialBlockFactory factory;
        for (int i = 0; i < 2; ++i) {
            factory.templates.effect[std::size_t(i)] =
                [this, i](engine::Engine& engine, engine::Node* parent) -> engine::Node& {
                engine::Node& node = engine.CreateNode("TestEffect", parent);
                // Kept for the whole test, so its place can be read at any time.
                node.AddComponent<ItemEffect>().lifeSeconds = 1000;
                effects.push_back({i, node});
                return node;
            };
        }
        board().specialBlockTemplate = factory;
        scene.Step(kStartFrames);
    }
    ItemScene(const ItemScene&) = delete;
    ItemScene& operator=(const ItemScene&) = delete;

    BoardController& board() { return *scene.board; }
    engine::Engine& engine() { return scene.engine(); }
    void Step(int frames = 1) { scene.Step(frames); }
    int SoundCount(int index) const { return scene.SoundCount(index); }

    // The board makes the item block of `kind` its falling block, which is then put at (x, y)
    // without any test.
    SpecialType& Make(int kind, int x = SpecialType::startX, int y = SpecialType::startY) {
        if (BlockBaseClass* old = board().activeBlock()) old->RemoveGameobject();
        board().CreateSpecialBlock(kind);
        auto* item = dynamic_cast<SpecialType*>(board().activeBlock());
        EXPECT_NE(item, nullptr);
        item->current = {x, y};
        item->RelocatePosition(0);
        item->RelocateProjectedItem();
        return *item;
    }

    // Sets cells (with images) from row words, bottom row first.
    void SetRows(const std::vector<int>& rows) { scene.SetRows(rows); }
    void SetCell(int x, int y) {
        board().AddElementToBoard(&board().CreateElementImage(nullptr, 1), x, y);
    }
    std::vector<int> Rows(int count) const {
        std::vector<int> rows;
        for (int y = 0; y < count; ++y)
            rows.push_back(scene.board->GetBoardData(y));
        return rows;
    }

    // Steps until `done` holds (checked before every step); answers the frames stepped, or -1.
    template <class Done>
    int StepUntil(Done done, int limit = 300) {
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            Step();
        }
        return -1;
    }

    int BulletCount() const {
        int count = 0;
        engine::Node& boardNode = scene.board->node();
        for (std::size_t i = 0; i < boardNode.childCount(); ++i) {
            engine::Node* child = boardNode.child(i);
            if (child->GetComponent<BulletAction>() && !child->destroyRequested()) ++count;
        }
        return count;
    }

    std::vector<RecordedEffect> EffectsOf(int index) const {
        std::vector<RecordedEffect> found;
        for (const RecordedEffect& effect : effects) {
            if (effect.index == index) found.push_back(effect);
        }
        return found;
    }

    BoardScene scene;
    std::vector<RecordedEffect> effects;
};

}  // namespace items_test
