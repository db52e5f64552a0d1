/*
 * Runs the coroutines of one engine in step with its frames. A routine that suspends passes
 * through BeginWait, which gives it a fresh sequence number, and is then listed in the timed heap,
 * the end-of-frame list or the waiters of another routine. ResumeDue, ResumeEndOfFrame and
 * Finished hand that number to Resume, which goes on only while it is still current. Burying a
 * routine drops its entry at once but leaves its frame in the graveyard until Reap, which must run
 * with no routine on the stack.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Orders the heap of timed waits so that the earliest frame, then the earliest wait, is on top.
struct LaterWait {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        // The standard heap functions keep the greatest element on top, so the comparison is
        // turned round to bring up the smallest.
        return a.frame != b.frame ? a.frame > b.frame : a.seq > b.seq;
    }
};
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

std::uint64_t RoutineScheduler::Register(Routine::Handle h) {
    std::uint64_t id = nextId_++;
    // The new entry starts as Running, which fits a routine that runs at once up to its first
    // wait.
    entries_[id].handle = h;
    return id;
}

void RoutineScheduler::SetOwner(std::uint64_t id, const Component* owner) {
    if (Entry* e = Find(id)) e->owner = owner;
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

bool RoutineScheduler::BeginWait(std::uint64_t id, std::uint64_t& seq) {
    Entry* e = Find(id);
    if (!e) return false;
    // Stop could only mark a running routine. It is suspended by now, so it can be buried, and the
    // false answer keeps the caller from listing a wait for it.
    if (e->cancelled) {
        Bury(id);
        return false;
    }
    e->state = State::Waiting;
    seq = e->waitSeq = nextSeq_++;
    return true;
}

void RoutineScheduler::WaitFrames(std::uint64_t id, std::int64_t resumeFrame) {
    std::uint64_t seq = 0;
    if (!BeginWait(id, seq)) return;
    timed_.push_back({resumeFrame, seq, id});
    std::push_heap(timed_.begin(), timed_.end(), LaterWait{});
}

void RoutineScheduler::WaitNextFrame(std::uint64_t id, std::int64_t resumeFrame) {
    WaitFrames(id, resumeFrame);
}

void RoutineScheduler::WaitEndOfFrame(std::uint64_t id) {
    std::uint64_t seq = 0;
    if (BeginWait(id, seq)) endOfFrame_.push_back({seq, id});
}

void RoutineScheduler::WaitRoutine(std::uint64_t id, std::uint64_t other) {
    std::uint64_t seq = 0;
    if (!BeginWait(id, seq)) return;
    Entry* child = Find(other);
    if (child && child->state != State::Finished && !child->cancelled) {
        child->waiters.push_back(id);
    } else {
        // Ended between the ready test and the wait: carry on at once.
        Resume({seq, id});
    }
}

void RoutineScheduler::Finished(std::uint64_t id) {
    Entry* e = Find(id);
    if (!e) return;
    e->state = State::Finished;
    // Taken out before Bury erases the entry that holds them. The waiters resume right here,
    // inside the ending routine's last suspension, which is why its frame may not be destroyed
    // yet.
    std::vector<std::uint64_t> waiters = std::move(e->waiters);
    Bury(id);
    for (std::uint64_t w : waiters) {
        if (Entry* we = Find(w); we && we->state == State::Waiting) Resume({we->waitSeq, w});
    }
}

void RoutineScheduler::Bury(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    graveyard_.push_back(it->second.handle);
    entries_.erase(it);
}

bool RoutineScheduler::IsDone(std::uint64_t id) const {
    auto it = entries_.find(id);
    return it == entries_.end() || it->second.cancelled || it->second.state == State::Finished;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    Entry* e = Find(id);
    if (!e) return;
    if (e->state == State::Running) {
        // On the stack right now: it is buried at its next wait and never resumed.
        e->cancelled = true;
        return;
    }
    Bury(id);
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    // Collected first, because Stop may erase entries and that would invalidate the iterator of a
    // loop over the map.
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_) {
        if (e.owner == owner) ids.push_back(id);
    }
    for (std::uint64_t id : ids)
        Stop(id);
}

void RoutineScheduler::StopUnowned() {
    StopOwnedBy(nullptr);
}

void RoutineScheduler::StopAll() {
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_)
        ids.push_back(id);
    for (std::uint64_t id : ids)
        Stop(id);
    timed_.clear();
    endOfFrame_.clear();
    Reap();
}

void RoutineScheduler::Resume(const Pending& p) {
    Entry* e = Find(p.id);
    // Stopping a routine leaves its record in the lists, so stale records are dropped here: the
    // entry is gone, or it has moved on to a later wait with another number.
    if (!e || e->state != State::Waiting || e->waitSeq != p.seq || e->cancelled) return;
    if (beforeResume_) beforeResume_(e->owner);
    e->state = State::Running;
    // The routine may end or be stopped before resume returns, which erases the entry, so nothing
    // may use e after this.
    Routine::Handle h = e->handle;
    h.resume();
}

void RoutineScheduler::ResumeDue(std::int64_t frame) {
    // Taken out first: a resumed routine may wait again, even in this frame's list.
    std::vector<Pending> due;
    due.swap(due_);
    due.clear();
    while (!timed_.empty() && timed_.front().frame <= frame) {
        due.push_back({timed_.front().seq, timed_.front().id});
        std::pop_heap(timed_.begin(), timed_.end(), LaterWait{});
        timed_.pop_back();
    }
    // The heap yields by frame first, so overdue waits need sorting. With (frame 5, seq 9) and
    // (frame 6, seq 4) both due at frame 6, the heap gives 9 then 4, and the sort makes it 4 then
    // 9.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.seq < b.seq; });
    for (const Pending& p : due)
        Resume(p);
    due.clear();
    if (due.capacity() > due_.capacity()) due_.swap(due);
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Pending> due;
    due.swap(endOfFrameDue_);
    due.clear();
    due.swap(endOfFrame_);
    for (const Pending& p : due)
        Resume(p);
    due.clear();
    if (due.capacity() > endOfFrameDue_.capacity()) endOfFrameDue_.swap(due);
}

void RoutineScheduler::Reap() {
    // Destroying a frame runs the destructors of its locals, which may stop further routines.
    // Those land in the emptied graveyard and are taken by the next round.
    while (!graveyard_.empty()) {
        std::vector<Routine::Handle> dead;
        dead.swap(dead_);
        dead.clear();
        dead.swap(graveyard_);
        for (Routine::Handle h : dead)
            h.destroy();
        dead.clear();
        if (dead.capacity() > dead_.capacity()) dead_.swap(dead);
    }
}

}  // namespace engine
