#pragma once

#include "app_infrastructure/app_clock.h"

#include <algorithm>
#include <map>
#include <memory>

// A clock that moves only when the test says so. Frames come every 16 ms of its time.
class FakeClock : public AppClock {
public:
    std::chrono::milliseconds elapsed() const override { return _now; }

    std::unique_ptr<ClockTimer> callAfter(std::chrono::milliseconds delay,
                                          std::function<void()> callback) override
    {
        return add(_now + delay, std::chrono::milliseconds(0), std::move(callback));
    }

    std::unique_ptr<ClockTimer> everyFrame(std::function<void()> callback) override
    {
        return add(_now + frame, frame, std::move(callback));
    }

    // Moves time forward by `duration`, running every call that falls due on the way, in order.
    void advance(std::chrono::milliseconds duration)
    {
        const auto end = _now + duration;
        while (true) {
            auto next = std::min_element(_pending.begin(), _pending.end(), [](const auto &a, const auto &b) {
                return a.second.due < b.second.due;
            });
            if (next == _pending.end() || next->second.due > end)
                break;
            _now = next->second.due;
            auto callback = next->second.callback;
            if (next->second.period.count() > 0)
                next->second.due += next->second.period;
            else
                _pending.erase(next);
            callback();
        }
        _now = end;
    }

    // Calls still to come: one-off calls not yet due and frame callbacks not yet dropped.
    size_t pendingCount() const { return _pending.size(); }

    static constexpr std::chrono::milliseconds frame{16};

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::chrono::milliseconds period;
        std::function<void()> callback;
    };
    class Handle : public ClockTimer {
    public:
        Handle(FakeClock *clock, int id) : _clock(clock), _id(id) { }
        ~Handle() override { _clock->_pending.erase(_id); }

    private:
        FakeClock *_clock;
        int _id;
    };

    std::unique_ptr<ClockTimer> add(std::chrono::milliseconds due, std::chrono::milliseconds period,
                                    std::function<void()> callback)
    {
        _pending[++_nextId] = {due, period, std::move(callback)};
        return std::make_unique<Handle>(this, _nextId);
    }

    std::chrono::milliseconds _now{0};
    std::map<int, Pending> _pending;
    int _nextId = 0;
};
