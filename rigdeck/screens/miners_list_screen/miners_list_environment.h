#pragma once

#include "app_infrastructure/app_clock.h"
#include "util/json/json.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

class FrameScheduler;
class MinersListDialogs;
class QWidget;

// What the device list's controllers need of the window around them: the frames, time, the
// browser, analytics, the side drawer and the menus and dialogs. The window gives the real
// ones; tests step the frames, move the clock and script the dialogs.
class MinersListEnvironment {
public:
    virtual ~MinersListEnvironment() = default;

    virtual FrameScheduler &frames() = 0;
    // The clock of the pauses between reads of the clone source.
    virtual std::shared_ptr<AppClock> clock() const = 0;
    // The local date and time, for the names of exported files.
    virtual QDateTime now() const = 0;
    // Opens the link in the default browser; throws AppException when that fails.
    virtual void openUrl(const QUrl &url) = 0;
    virtual void reportEvent(const QString &name, Json parameters) = 0;
    // Opens the app screen's side drawer, which shows the selected device.
    virtual void openDevicePanel() = 0;
    virtual MinersListDialogs &dialogs() = 0;
    // The widget the list's dialogs belong to; none for the content navigator's.
    virtual QWidget *context() const = 0;
};
