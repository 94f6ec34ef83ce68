#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QTimer>
#include <memory>
#include <vector>

class AppLogo;
class AppTaskProgress;
class Task;
class TaskHistoryLink;
class UiButton;
class UiText;
class QHBoxLayout;

// The bar at the top of the app screen, 55 high. Its left part moves the window and holds the
// logo (which opens the maker's information) and, from 200 u2 of width, the subtitle; its right
// part holds the operations button with the ring of the running tasks, the seasonal toggle
// while a season is on, the presets, the settings and the window's buttons.
class AppScreenHeader : public UiThemedWidget {
    Q_OBJECT

public:
    static constexpr int height = 55;
    // From this width (in u2) the subtitle is shown.
    static constexpr double subtitleWidthUnits = 200;

    AppScreenHeader(TaskHistoryLink &taskHistory, std::function<void()> showTaskHistory,
                    QWidget *parent = nullptr);

    // The tasks of the history that have not ended.
    static std::vector<std::shared_ptr<Task>> runningTasks(const std::vector<std::shared_ptr<Task>> &history);

    bool isSubtitleShown() const;
    UiButton *operationsButton() const { return _operations; }
    AppTaskProgress *taskProgress() const { return _progress; }
    UiButton *eggButton() const { return _egg; }
    AppLogo *logo() const { return _logo; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    class DragArea;
    void attachTaskService();
    void followHistory(const std::vector<std::shared_ptr<Task>> &history);
    void refreshOperations();
    void updateSubtitle();

    TaskHistoryLink &_taskHistory;
    DragArea *_drag;
    AppLogo *_logo;
    QWidget *_subtitleDivider;
    UiText *_subtitle;
    UiButton *_operations;
    AppTaskProgress *_progress = nullptr;
    QWidget *_eggDivider;
    UiButton *_egg;
    std::vector<std::shared_ptr<Task>> _history;
    std::vector<Subscription> _taskSubscriptions;
    Subscription _historySubscription;
    Subscription _statusSubscription;
    Subscription _eggSubscription;
    QTimer _findTaskService;
};
