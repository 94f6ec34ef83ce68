#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QImage>
#include <memory>

class AppNavigator;
class AppScreenContent;
class AppScreenEndDrawer;
class AppScreenFooter;
class AppScreenHeader;
class TaskHistoryLink;
class UiNotificator;

// The home of the window application, framing every screen: the header, the content with the
// screens' navigator and the logs panel, the footer, the side drawer at the right edge, the
// notification cards, and the place where files dragged onto the window are dropped for import.
class AppScreen : public UiThemedWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 55;

    explicit AppScreen(QWidget *parent = nullptr);
    ~AppScreen() override;

    AppNavigator *navigator() const { return _navigator; }
    AppScreenHeader *header() const { return _header; }
    AppScreenContent *content() const { return _content; }
    AppScreenFooter *footer() const { return _footer; }
    AppScreenEndDrawer *endDrawer() const { return _drawer; }
    StreamSubject<bool> &isLogsOpenedSubject() { return _isLogsOpened; }
    const StreamSubject<bool> &dropSubject() const { return _drop; }
    TaskHistoryLink &taskHistory() const { return *_taskHistory; }
    const std::shared_ptr<UiNotificator> &notificator() const { return _notificator; }

    // A drop is taken while the groups screen's controller exists and no dialog is open.
    bool isDropAvailable() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class DropPlace;

    std::unique_ptr<TaskHistoryLink> _taskHistory;
    StreamSubject<bool> _isLogsOpened{false};
    StreamSubject<bool> _drop{false};
    std::shared_ptr<UiNotificator> _notificator;
    AppNavigator *_navigator;
    AppScreenHeader *_header;
    AppScreenContent *_content;
    AppScreenFooter *_footer;
    AppScreenEndDrawer *_drawer;
    DropPlace *_dropPlace;
    Subscription _dropSubscription;
    // The page's colour, dots and artwork at the screen's size and theme, drawn once: each repaint
    // (the seasonal snow's, sixty a second) copies its part instead of scaling them anew.
    QImage _background;
};
