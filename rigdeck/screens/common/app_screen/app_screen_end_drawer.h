#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QVariantAnimation>
#include <memory>

class DeviceRow;
class TaskHistoryLink;
class UiFocusTrap;

// The panel that slides in from the right edge of the app screen over a dimmed screen: the
// task history (80 u2 wide) while no device is selected, else the details of the selected
// device (72 u2). While it is open, Tab goes round its panel's controls and Escape closes it.
// Opening and closing it mark the task history as viewed. A panel is made when
// the selection changes to another device (or to none), and one that fails to build shows the
// error view in its place.
class AppScreenEndDrawer : public UiThemedWidget {
    Q_OBJECT

public:
    AppScreenEndDrawer(TaskHistoryLink &taskHistory, QWidget *parent);

    void open();
    void close();
    // Closes the drawer that holds `widget`, if any (for a panel's own close buttons).
    static void closeAround(QWidget *widget);
    bool isOpen() const { return _open; }
    QWidget *panel() const { return _panel; }
    // The panel's width for the current selection.
    double panelWidth() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void themeChanged() override;

private:
    void rebuild(const std::shared_ptr<DeviceRow> &device);
    void place();
    void animateTo(double target);

    TaskHistoryLink &_taskHistory;
    QPointer<QWidget> _panel;
    // The device whose panel is shown; none for the task history.
    std::weak_ptr<DeviceRow> _shownDevice;
    // Where the keyboard was before the drawer opened.
    QPointer<QWidget> _previousFocus;
    UiFocusTrap *_focusTrap;
    QVariantAnimation _slide;
    bool _open = false;
    Subscription _selected;
};
