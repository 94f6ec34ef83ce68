/*
 * Runs end-of-frame callbacks on the next event loop turn, through one shared scheduler created on
 * first use.
 */
#include "screens/miners_list_screen/controllers/frame_scheduler.h"

#include "util/next_turn.h"

namespace {

class QueuedFrames : public FrameScheduler {
public:
    void afterFrame(std::function<void()> callback) override { runOnNextTurn(std::move(callback)); }
};

} // namespace

FrameScheduler &FrameScheduler::system()
{
    static QueuedFrames frames;
    return frames;
}
