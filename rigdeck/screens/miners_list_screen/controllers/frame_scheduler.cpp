#include "screens/miners_list_screen/controllers/frame_scheduler.h"

#include <QTimer>

namespace {

// A zero timer fires after the posted events of this turn, so a repaint that was asked for
// comes first.
class QueuedFrames : public FrameScheduler {
public:
    void afterFrame(std::function<void()> callback) override { QTimer::singleShot(0, std::move(callback)); }
};

} // namespace

FrameScheduler &FrameScheduler::system()
{
    static QueuedFrames frames;
    return frames;
}
