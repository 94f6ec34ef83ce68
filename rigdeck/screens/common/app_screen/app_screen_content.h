#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QVariantAnimation>

class AppNavigator;
class AppScreenLogsOutput;

// The framed area between header and footer: the screens' navigator over the logs panel,
// which opens and collapses with the logs-opened flag.
class AppScreenContent : public UiThemedWidget {
    Q_OBJECT

public:
    AppScreenContent(AppNavigator *navigator, StreamSubject<bool> &isLogsOpened, QWidget *parent = nullptr);

    AppScreenLogsOutput *logsOutput() const { return _logs; }
    // 0 collapsed … 1 open.
    double logsShown() const { return _reveal.currentValue().toDouble(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    void placeLogs();

    AppNavigator *_navigator;
    QWidget *_frame;
    QWidget *_logsArea;
    AppScreenLogsOutput *_logs;
    QVariantAnimation _reveal;
    Subscription _opened;
    Subscription _height;
};
