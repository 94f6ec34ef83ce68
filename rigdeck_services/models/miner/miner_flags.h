#pragma once

// The part of a device record that the engine itself keeps: whether the device is offline,
// how many reads in a row found it so, and whether it must be rediscovered.
class MinerFlags {
public:
    explicit MinerFlags(bool rescan = false, bool isOffline = false) : rescan(rescan), _isOffline(isOffline)
    { }

    bool isOffline() const { return _isOffline; }
    // Marking the device offline counts one more failed read; marking it online resets the
    // count, so the counter always holds the consecutive failures.
    void setOffline(bool offline)
    {
        _isOffline = offline;
        _offlineCounter = offline ? _offlineCounter + 1 : 0;
    }
    int offlineCounter() const { return _offlineCounter; }

    // The device's firmware or firmware settings changed: the next statistics update must
    // rediscover it instead of reading it.
    bool rescan = false;

private:
    bool _isOffline = false;
    int _offlineCounter = 0;
};
