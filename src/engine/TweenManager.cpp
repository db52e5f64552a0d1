#include "engine/TweenManager.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Routine.h"

namespace engine {

namespace {
Vec3& Channel(Node& node, TweenKind kind) {
    switch (kind) {
        case TweenKind::Move:
            return node.localPosition;
        case TweenKind::Scale:
            return node.localScale;
        case TweenKind::Rotate:
            break;
    }
    return node.localEulerAngles;
}
}  // namespace

TweenManager::Id TweenManager::Start(TweenKind kind, Node& node, Vec3 target, float seconds,
                                     std::function<void()> onComplete, const Object* owner) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.kind == kind && t.node.get() == &node; });
    Tween t;
    t.id = nextId_++;
    t.kind = kind;
    t.node = Ref<Node>(node);
    t.from = Channel(node, kind);
    t.to = target;
    t.frames = seconds <= 0 ? 1 : FramesFor(seconds);
    t.onComplete = std::move(onComplete);
    if (owner) {
        t.hasOwner = true;
        t.owner = owner->lifetime();
    }
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

TweenManager::Id TweenManager::MoveTo(Node& node, Vec3 target, float seconds,
                                      std::function<void()> onComplete, const Object* owner) {
    return Start(TweenKind::Move, node, target, seconds, std::move(onComplete), owner);
}

TweenManager::Id TweenManager::ScaleTo(Node& node, Vec3 target, float seconds,
                                       std::function<void()> onComplete, const Object* owner) {
    return Start(TweenKind::Scale, node, target, seconds, std::move(onComplete), owner);
}

TweenManager::Id TweenManager::RotateTo(Node& node, Vec3 target, float seconds,
                                        std::function<void()> onComplete, const Object* owner) {
    return Start(TweenKind::Rotate, node, target, seconds, std::move(onComplete), owner);
}

void TweenManager::Stop(Id id) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.id == id; });
}

void TweenManager::StopAll(const Node& node) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.node.get() == &node; });
}

bool TweenManager::IsRunning(Id id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id; });
}

void TweenManager::Advance() {
    // Completions may start or stop tweens, so they run after this frame's pass.
    std::vector<std::function<void()>> completions;
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        Node* node = it->node.get();
        if (!node) {
            it = tweens_.erase(it);
            continue;
        }
        ++it->elapsed;
        Vec3& value = Channel(*node, it->kind);
        if (it->elapsed >= it->frames) {
            value = it->to;
            if (it->onComplete && (!it->hasOwner || !it->owner.expired())) {
                completions.push_back(std::move(it->onComplete));
            }
            it = tweens_.erase(it);
        } else {
            value = Lerp(it->from, it->to, float(it->elapsed) / float(it->frames));
            ++it;
        }
    }
    for (auto& done : completions)
        done();
}

}  // namespace engine
