#pragma once

#include <coroutine>
#include <cstdint>
#include <type_traits>

namespace engine {

class Component;
class RoutineScheduler;

// A timed behaviour written as a coroutine. It starts eagerly (runs at once up to its first
// wait) and belongs to the component whose member function it is (or whose reference is its
// first argument); it is cancelled, never resumed again, when that component is destroyed or
// the scene ends. The Routine value is a handle: dropping it does not stop the routine, and
// awaiting it waits until the routine has ended.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;

    // True once the routine has returned or was cancelled (or for an empty handle).
    bool done() const;
    // Cancels the routine; it is not resumed again.
    void Stop();
    std::uint64_t id() const { return id_; }

    bool await_ready() const { return done(); }
    void await_suspend(std::coroutine_handle<promise_type> awaiting) const;
    void await_resume() const {}

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        const Component* owner = nullptr;

        // A routine without an owner runs on the engine that is current.
        promise_type();
        // A component's routine runs on that component's engine, whichever engine is current.
        template <class Self, class... Rest>
        explicit promise_type(Self& self, Rest&...) {
            if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<Self>>) {
                SetOwner(static_cast<const Component*>(&self));
            } else {
                SetCurrentEngine();
            }
        }

        Routine get_return_object();
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        [[noreturn]] void unhandled_exception();

    private:
        void SetOwner(const Component* component);
        void SetCurrentEngine();
    };

private:
    Routine(RoutineScheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    RoutineScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

// co_await Seconds(0.1f): resume in the routine phase of the frame in which that much game time
// has passed. Times are counted in whole frames with a small tolerance, so 0.1 s at 1/30 s per
// frame is exactly 3 frames. Any wait lasts at least one frame.
struct Seconds {
    float seconds;
    explicit Seconds(double s) : seconds(static_cast<float>(s)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await EndOfFrame(): resume after this frame's updates, routines, tweens and drawing; from
// inside the end-of-frame phase itself, at the end of the next frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Frames that a wait of `seconds` lasts at the fixed frame rate.
int FramesFor(double seconds);

}  // namespace engine
