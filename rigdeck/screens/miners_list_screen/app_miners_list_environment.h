#pragma once

#include "screens/miners_list_screen/miners_list_environment.h"

#include <QPointer>
#include <QWidget>

// The window's side of the device list: queued frames, the system clock and time, the default
// browser, the analytics service, the app screen's side drawer and the installed dialogs.
class AppMinersListEnvironment : public MinersListEnvironment {
public:
    explicit AppMinersListEnvironment(QWidget *context) : _context(context) { }

    FrameScheduler &frames() override;
    std::shared_ptr<AppClock> clock() const override;
    QDateTime now() const override;
    void openUrl(const QUrl &url) override;
    void reportEvent(const QString &name, Json parameters) override;
    void openDevicePanel() override;
    MinersListDialogs &dialogs() override;
    QWidget *context() const override { return _context; }

private:
    QPointer<QWidget> _context;
};
