#pragma once

#include <coroutine>
#include <functional>

// The end of the frame the window is building. The list builds its rows a chunk per frame and
// drops rows one frame after the views stopped showing them; both wait here. The window's
// scheduler runs queued work on the next turn of the event loop, after the events already
// posted (among them the views' repaints) and the timers due; tests step a scheduler of their
// own. Main thread
// only.
class FrameScheduler {
public:
    virtual ~FrameScheduler() = default;

    // Runs `callback` at the end of the current frame, after the work queued before it.
    virtual void afterFrame(std::function<void()> callback) = 0;

    // co_await on a named instance: resumes at the end of the current frame.
    class EndOfFrame {
    public:
        explicit EndOfFrame(FrameScheduler &frames) : _frames(frames) { }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> awaiting)
        {
            _frames.afterFrame([awaiting] { awaiting.resume(); });
        }
        void await_resume() const noexcept { }

    private:
        FrameScheduler &_frames;
    };
    EndOfFrame endOfFrame() { return EndOfFrame(*this); }

    // The window's: the next turn of the main thread's event loop.
    static FrameScheduler &system();
};
