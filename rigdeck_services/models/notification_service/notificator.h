#pragma once

// What the notification service needs of the front end that shows its list: to be told after
// a notification was added or removed. It reads the service's list itself.
class Notificator {
public:
    virtual ~Notificator() = default;
    virtual void add() = 0;
    virtual void remove() = 0;
};
