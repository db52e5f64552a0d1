/*
 * Connects coroutines to the RoutineScheduler. A new promise registers itself and hands back a
 * Routine holding the scheduler and an id, and each co_await tells that scheduler what the routine
 * is waiting for. The handles work by id, so done and Stop ask the scheduler rather than touch the
 * coroutine.
 */
#include "engine/Routine.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/RoutineScheduler.h"

namespace engine {

int FramesFor(double seconds) {
    // The tolerance absorbs float noise such as 30 x 0.033333335 s, which is 30 frames.
    double frames = std::ceil(seconds / Engine::kFrameDuration - 1e-3);
    // A wait lasts at least one frame, even for zero seconds. A quotient of 2.5 gives 3 frames.
    return frames < 1 ? 1 : static_cast<int>(frames);
}

bool Routine::done() const {
    // A Routine without a scheduler counts as done.
    return scheduler_ == nullptr || scheduler_->IsDone(id_);
}

void Routine::Stop() {
    if (scheduler_) scheduler_->Stop(id_);
}

void Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) const {
    awaiting.promise().scheduler->WaitRoutine(awaiting.promise().id, id_);
}

Routine::promise_type::promise_type() {
    SetCurrentEngine();
}

void Routine::promise_type::SetCurrentEngine() {
    scheduler = &Engine::Current().routines();
}

void Routine::promise_type::SetOwner(const Component* component) {
    owner = component;
    // Replaces the current engine's scheduler with that of the owner's engine; it must happen
    // before get_return_object registers the routine.
    scheduler = &component->engine().routines();
}

Routine Routine::promise_type::get_return_object() {
    // Registration comes first because SetOwner and the returned Routine both need the id.
    id = scheduler->Register(Handle::from_promise(*this));
    if (owner) scheduler->SetOwner(id, owner);
    return Routine(scheduler, id);
}

void Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    h.promise().scheduler->Finished(h.promise().id);
}

void Routine::promise_type::unhandled_exception() {
    std::fputs("tessilo: a routine threw an exception; the game cannot go on\n", stderr);
    std::terminate();
}

void Seconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler* s = h.promise().scheduler;
    // The target is an absolute frame number, counted from the frame in which the wait begins.
    s->WaitFrames(h.promise().id, s->frame() + FramesFor(seconds));
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().id);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineScheduler* s = h.promise().scheduler;
    s->WaitNextFrame(h.promise().id, s->frame() + 1);
}

}  // namespace engine
