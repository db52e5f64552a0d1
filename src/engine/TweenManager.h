#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;

enum class TweenKind { Move, Scale, Rotate };

// Linear animations of a node's local position, scale or Euler angles. A tween of `seconds`
// advances once per frame (after routines) and reaches its target exactly at its last frame,
// then calls its completion once. A new tween of the same kind on the same node replaces the
// running one, which ends without its call.
class TweenManager final {
public:
    using Id = std::uint64_t;

    // `owner`, when given, must still exist for the completion to be called.
    Id MoveTo(Node& node, Vec3 target, float seconds, std::function<void()> onComplete = {},
              const Object* owner = nullptr);
    Id ScaleTo(Node& node, Vec3 target, float seconds, std::function<void()> onComplete = {},
               const Object* owner = nullptr);
    Id RotateTo(Node& node, Vec3 eulerTarget, float seconds, std::function<void()> onComplete = {},
                const Object* owner = nullptr);

    void Stop(Id id);
    void StopAll(Node& node);
    void StopAll();
    bool IsRunning(Id id) const;
    std::size_t count() const { return running_; }

    // One frame of every running tween. Its cost grows with the number running and nothing
    // else: a start or a stop finds its tween without a scan, and finished ones are dropped in
    // one pass.
    void Advance();

private:
    struct Tween {
        Id id = 0;
        TweenKind kind = TweenKind::Move;
        Ref<Node> node;
        Vec3 from;
        Vec3 to;
        int frames = 1;
        int elapsed = 0;
        std::function<void()> onComplete;
        bool hasOwner = false;
        std::weak_ptr<const void> owner;
        bool stopped = false;  // replaced or stopped: dropped at the next Advance
    };
    Id Start(TweenKind kind, Node& node, Vec3 target, float seconds,
             std::function<void()> onComplete, const Object* owner);
    // The tween of `id`, by binary search: the list keeps the order of the starts, and so of
    // the ids.
    Tween* Find(Id id);
    const Tween* Find(Id id) const;
    void Halt(Tween& tween);

    std::vector<Tween> tweens_;
    std::vector<std::function<void()>> completions_;  // kept for the next frame's calls
    std::size_t running_ = 0;
    Id nextId_ = 1;
};

}  // namespace engine
