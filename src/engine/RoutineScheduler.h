#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Routine.h"

namespace engine {

// Keeps every routine of one engine: what each waits for, who owns it, and its frame until it
// can be destroyed safely. Frames are destroyed only when no routine is on the stack.
class RoutineScheduler final {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // The frame being played; waits count from it.
    std::int64_t frame() const { return frame_; }
    void SetFrame(std::int64_t frame) { frame_ = frame; }

    std::uint64_t Register(Routine::Handle h);
    void SetOwner(std::uint64_t id, const Component* owner);

    void WaitFrames(std::uint64_t id, std::int64_t resumeFrame);
    void WaitEndOfFrame(std::uint64_t id);
    void WaitNextFrame(std::uint64_t id, std::int64_t resumeFrame);
    void WaitRoutine(std::uint64_t id, std::uint64_t other);
    void Finished(std::uint64_t id);

    bool IsDone(std::uint64_t id) const;
    void Stop(std::uint64_t id);
    void StopOwnedBy(const Component* owner);
    void StopUnowned();
    void StopAll();

    // Resumes the routines whose timed or next-frame wait ends in `frame`, in the order in which
    // they began to wait.
    void ResumeDue(std::int64_t frame);
    // Resumes the routines that waited for the end of this frame.
    void ResumeEndOfFrame();
    // Destroys the frames of finished and cancelled routines. Call only with no routine running.
    void Reap();

    std::size_t count() const { return entries_.size(); }

    // Told of the owner of every routine just before it resumes (the engine counts the
    // simulation's steps).
    void SetBeforeResume(std::function<void(const Component* owner)> call) {
        beforeResume_ = std::move(call);
    }

private:
    enum class State { Running, Waiting, Finished };
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        State state = State::Running;
        bool cancelled = false;
        std::uint64_t waitSeq = 0;  // which wait registration is current
        std::vector<std::uint64_t> waiters;
    };
    struct Pending {
        std::uint64_t seq;
        std::uint64_t id;
    };

    Entry* Find(std::uint64_t id);
    // Marks a running routine as suspended; answers false when it was cancelled meanwhile.
    bool BeginWait(std::uint64_t id, std::uint64_t& seq);
    void Resume(const Pending& p);
    void Bury(std::uint64_t id);

    std::int64_t frame_ = 0;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    struct Timed {
        std::int64_t frame;
        std::uint64_t seq;
        std::uint64_t id;
    };
    // A heap of the timed waits, the earliest (frame, seq) on top. The vectors are kept from frame
    // to frame, so that waiting and resuming allocate nothing once they have grown.
    std::vector<Timed> timed_;
    std::vector<Pending> due_;
    std::vector<Pending> endOfFrame_;
    std::vector<Pending> endOfFrameDue_;
    std::vector<Routine::Handle> graveyard_;
    std::vector<Routine::Handle> dead_;
    std::function<void(const Component* owner)> beforeResume_;
};

}  // namespace engine
