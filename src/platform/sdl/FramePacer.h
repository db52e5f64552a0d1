#pragma once

namespace platform {

// Real-time pacing of the frame loop: frames are due one period apart from the start. A frame
// that ends early waits for its due time; a loop that fell behind catches up by not waiting,
// but never by more than `maxLag`: after a longer stall (a debugger, a dragged window) the
// schedule starts again from now, so the game slows down instead of racing.
class FramePacer final {
public:
    FramePacer(double periodSeconds, double maxLagSeconds)
        : period_(periodSeconds), maxLag_(maxLagSeconds) {}

    void Start(double now) { due_ = now; }
    // Called when a frame is done: the seconds to wait before the next one.
    double FrameDone(double now) {
        due_ += period_;
        if (now - due_ > maxLag_) {
            due_ = now;
            return 0;
        }
        return due_ > now ? due_ - now : 0;
    }

private:
    double period_;
    double maxLag_;
    double due_ = 0;
};

}  // namespace platform
