#pragma once

#include "runtime/logging/log_level.h"
#include "screens/common/app_screen/logs/app_logs.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>

class AppLogsFilter;

// The logs panel under the screens: the live log lines, a divider and a bar with the filter,
// the log settings and a close button. Its top edge is a grip that resizes it; the height, the
// level and the tags it keeps live as long as the panel, the list only while it is open.
class AppScreenLogsOutput : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppScreenLogsOutput(StreamSubject<bool> &isLogsOpened, QWidget *parent = nullptr);
    ~AppScreenLogsOutput() override;

    static constexpr double defaultHeight = 250;
    static constexpr double minimumHeight = 150;
    // The panel leaves this much of the window to the rest.
    static constexpr double windowReserve = 250;

    // The height shown for the wanted one: never more than the window height less 250.
    static double shownHeight(double wanted, double windowHeight);
    // The wanted height after a drag of the grip by `dy` (down is positive): at least 150,
    // then at most the window height less 250, the upper limit winning.
    static double draggedHeight(double wanted, double dy, double windowHeight);

    StreamSubject<double> &containerHeightSubject() { return _containerHeight; }
    StreamSubject<LogLevel> &selectedLogLevelSubject() { return _level; }
    StreamSubject<QStringList> &selectedTagsSubject() { return _tags; }
    AppLogs *logs() const { return _logs; }
    QWidget *grip() const { return _grip; }
    QWidget *toolBar() const { return _bar; }
    int wantedPanelHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOpened(bool opened);
    double windowHeight() const;

    StreamSubject<bool> &_isLogsOpened;
    StreamSubject<double> _containerHeight{defaultHeight};
    StreamSubject<LogLevel> _level{LogLevel::all};
    StreamSubject<QStringList> _tags{QStringList{}};
    QWidget *_listArea;
    QPointer<AppLogs> _logs;
    AppLogsFilter *_filter;
    QWidget *_bar;
    QWidget *_settingsButton;
    QWidget *_grip;
    double _dragStartY = 0;
    double _dragStartHeight = 0;
    QPointer<QWidget> _window;
    Subscription _openedSubscription;
    Subscription _heightSubscription;
};
