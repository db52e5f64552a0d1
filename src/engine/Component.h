#pragma once

#include <cstdint>
#include <functional>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Engine;
class Node;

// Behaviour attached to a node. The engine calls Awake when the component first becomes active,
// OnEnable / OnDisable as it is switched, Start before its first Update, Update once a frame and
// OnDestroy when it is removed at the end of a frame. Routines it starts are cancelled then.
class Component : public Object {
public:
    ~Component() override = default;

    Node& node() const { return *node_; }
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an active node.
    bool isActiveAndEnabled() const;

    // Calls `operation` after `seconds`, unless this component is destroyed first.
    void Invoke(std::function<void()> operation, float seconds);
    // Stops every routine and delayed call this component started.
    void StopAllRoutines();

    // Whether the component takes part in the game's simulation (a board and its blocks): its
    // Start, Update and routine resumes count in the frame's step order (engine/StepOrder.h).
    virtual bool isSimulation() const { return false; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class Node;
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
};

}  // namespace engine
