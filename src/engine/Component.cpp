/*
 * Pairs OnEnable with OnDisable as a component is switched on and off, and turns delayed calls
 * into routines that the component owns.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace engine {

Engine& Component::engine() const {
    return node_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && node_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive node only the flag changes. Elsewhere onEnableCalled_ keeps either hook from
    // running twice in a row.
    if (!node_->activeInHierarchy()) return;
    if (enabled && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

namespace {
// The parameters live in the coroutine's frame, so `operation` survives the wait.
Routine InvokeLater(Component& owner, std::function<void()> operation, float seconds) {
    (void)owner;  // owns the routine, so the call dies with the component
    co_await Seconds(seconds);
    operation();
}
}  // namespace

void Component::Invoke(std::function<void()> operation, float seconds) {
    InvokeLater(*this, std::move(operation), seconds);
}

void Component::StopAllRoutines() {
    engine().routines().StopOwnedBy(this);
}

}  // namespace engine
