#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <vector>

class QVBoxLayout;
class QScrollArea;
class TaskHistoryItemController;
class UiButton;
class UiIcon;
class UiTag;
class UiText;

// A thin bar of a value from 0 to 1 in the accent colour on its light tint.
class TaskHistoryProgressBar : public UiThemedWidget {
    Q_OBJECT

public:
    explicit TaskHistoryProgressBar(QWidget *parent = nullptr);
    void setValue(double value);
    double value() const { return _value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _value = 0;
};

// One entry of the task history: the task type with its actions, the summary strip that
// folds the per-iteration details open, and the start time, group and status. Built once per
// entry; refresh() and the task's progress update it in place.
class TaskHistoryItem : public UiThemedWidget {
    Q_OBJECT

public:
    explicit TaskHistoryItem(std::shared_ptr<TaskHistoryItemController> controller,
                             QWidget *parent = nullptr);
    ~TaskHistoryItem() override;

    const std::shared_ptr<TaskHistoryItemController> &controller() const { return _controller; }
    // Whether the task started or ended since the entry read it.
    bool isBehind() const;
    // Reads the task again (finished or not, tags, buttons, lines) when the entry is behind.
    void refresh();
    void toggleExpanded();
    // The control of the entry to give the keyboard to in place of its `control` (an object
    // name) that has gone: that one if shown, else the button shown in its place.
    QWidget *keyboardStandIn(const QString &control) const;

    // The entry's controls that Tab may reach, top to bottom and left to right.
    QList<QWidget *> tabStops() const;

    // What tests read.
    QString summaryText() const;
    QStringList detailLines() const;
    std::vector<double> runningBars() const;
    bool isExpanded() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    class Strip;

    void readTask();
    void refreshProgress();
    void refreshDetails();
    void fitDetails();
    void refreshActions();
    void reserveCounterWidth();
    void copyTaskInfo();
    void isolateErrors();

    std::shared_ptr<TaskHistoryItemController> _controller;
    UiIcon *_icon;
    UiText *_name;
    UiButton *_stop;
    UiButton *_isolate;
    UiButton *_copy;
    UiButton *_delete;
    Strip *_strip;
    UiText *_summary;
    QWidget *_progressRow;
    TaskHistoryProgressBar *_progress;
    UiText *_counter;
    UiIcon *_chevron;
    QScrollArea *_detailsArea;
    QWidget *_details;
    QVBoxLayout *_detailsLayout;
    std::vector<UiText *> _lines;
    std::vector<std::pair<UiText *, TaskHistoryProgressBar *>> _bars;
    UiText *_noData;
    UiText *_when;
    UiTag *_groupTag;
    UiTag *_statusTag;
    bool _finishedShown = false;
    // Delete takes Stop's place when the task ends: under a pointer that was on Stop it takes
    // no click until the pointer has left it, and for a moment after it came no press of the
    // pointer or the keys at all, so a click or key meant to stop never asks to remove.
    bool _deleteDisarmed = false;
    QElapsedTimer _deleteCame;
    bool _deletePressSwallowed = false;
    std::optional<QDateTime> _startShown;
    Subscription _progressSubscription;
    Subscription _expandedSubscription;
};
