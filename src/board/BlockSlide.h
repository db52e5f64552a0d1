#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"

// The short slide of a falling block's node to its place on the board: at once, or as a linear
// tween that dies with the block. Normal and item blocks both move this way.
class BlockSlide final {
public:
    void MoveTo(engine::Component& block, engine::Vec3 target, float seconds) {
        Stop(block);
        if (seconds <= 0) {
            block.node().localPosition = target;
            return;
        }
        id_ = block.engine().tweens().MoveTo(
            block.node(), target, seconds, [this] { id_ = 0; }, &block);
    }
    void Stop(engine::Component& block) {
        if (id_ != 0) block.engine().tweens().Stop(id_);
        id_ = 0;
    }
    bool moving() const { return id_ != 0; }

private:
    engine::TweenManager::Id id_ = 0;
};
