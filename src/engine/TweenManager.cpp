/*
 * Moves a node's position, scale or rotation in a straight line, one step per Advance. Start reads
 * the present value and puts the tween's id in the node's slot for that kind, so a node has at
 * most one running tween of each kind. Halt frees the slot but only marks the tween, and Advance
 * later drops it from the list. Ids rise with each start and the list keeps that order, which the
 * binary search in Find depends on.
 */
#include "engine/TweenManager.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Routine.h"

namespace engine {

namespace {
// Returns a reference into the node, so Start can read the starting value and Advance can write
// each step through it.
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

TweenManager::Tween* TweenManager::Find(Id id) {
    return const_cast<Tween*>(std::as_const(*this).Find(id));
}

const TweenManager::Tween* TweenManager::Find(Id id) const {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& t, Id wanted) { return t.id < wanted; });
    return it != tweens_.end() && it->id == id ? &*it : nullptr;
}

// Ends a tween without its call; the node no longer names it as its running tween.
void TweenManager::Halt(Tween& tween) {
    // Without this a second halt would lower running_ twice for one tween.
    if (tween.stopped) return;
    tween.stopped = true;
    tween.onComplete = nullptr;
    --running_;
    if (Node* node = tween.node.get()) {
        Id& slot = node->tweens_[std::size_t(tween.kind)];
        if (slot == tween.id) slot = 0;
    }
}

TweenManager::Id TweenManager::Start(TweenKind kind, Node& node, Vec3 target, float seconds,
                                     std::function<void()> onComplete, const Object* owner) {
    Id& slot = node.tweens_[std::size_t(kind)];
    if (slot != 0) {
        // Must come before emplace_back, which may move the list and leave this pointer dangling.
        // The slot itself lies in the node and stays valid.
        if (Tween* running = Find(slot)) Halt(*running);
    }
    Tween& t = tweens_.emplace_back();
    t.id = nextId_++;
    t.kind = kind;
    t.node = Ref<Node>(node);
    t.from = Channel(node, kind);
    t.to = target;
    // A time of zero or less still takes one frame, so the target is set by the next Advance, not
    // here.
    t.frames = seconds <= 0 ? 1 : FramesFor(seconds);
    t.onComplete = std::move(onComplete);
    if (owner) {
        // An empty weak_ptr also counts as expired, so this flag tells a tween without an owner
        // from one whose owner is gone.
        t.hasOwner = true;
        t.owner = owner->lifetime();
    }
    slot = t.id;
    ++running_;
    return t.id;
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
    if (Tween* t = Find(id)) Halt(*t);
}

void TweenManager::StopAll(Node& node) {
    for (Id id : node.tweens_) {
        if (id != 0) Stop(id);
    }
}

void TweenManager::StopAll() {
    // Halting each one first frees the slots in the nodes, which clear() alone would leave naming
    // dead ids. Calls that Advance has already collected are still made.
    for (Tween& t : tweens_)
        Halt(t);
    tweens_.clear();
}

bool TweenManager::IsRunning(Id id) const {
    const Tween* t = Find(id);
    return t && !t->stopped;
}

void TweenManager::Advance() {
    // One pass that moves the tweens still running to the front, in their order; completions
    // may start or stop tweens, so they run after it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.stopped) continue;
        Node* node = t.node.get();
        if (!node) {
            // With the node gone there is no slot to free and no completion to call, so only the
            // count is corrected.
            --running_;
            continue;
        }
        ++t.elapsed;
        Vec3& value = Channel(*node, t.kind);
        // With 3 frames, the first two steps set 1/3 and 2/3 of the way, and the third stores the
        // target itself, free of rounding.
        if (t.elapsed >= t.frames) {
            value = t.to;
            if (t.onComplete && (!t.hasOwner || !t.owner.expired())) {
                completions_.push_back(std::move(t.onComplete));
            }
            t.onComplete = nullptr;
            // Frees the slot before the completions run, so a completion sees this tween as ended
            // and can start another of the same kind.
            Halt(t);
            continue;
        }
        value = Lerp(t.from, t.to, float(t.elapsed) / float(t.frames));
        // Skipped when the tween is already in place, since moving it onto itself could lose its
        // contents.
        if (kept != i) tweens_[kept] = std::move(t);
        ++kept;
    }
    tweens_.erase(tweens_.begin() + std::ptrdiff_t(kept), tweens_.end());
    // The calls may start tweens (whose completions come next frame), never Advance itself.
    for (std::size_t i = 0; i < completions_.size(); ++i)
        completions_[i]();
    completions_.clear();
}

}  // namespace engine
