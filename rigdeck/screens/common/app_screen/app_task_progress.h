#pragma once

#include "support/ui_themed_widget.h"
#include "theme/ui_color_set.h"
#include "util/streams/stream_subject.h"

#include <memory>
#include <vector>

class Task;

// The ring of the header's operations button while tasks run: the mean progress of the
// running tasks, redrawn whenever one of them moves, with the operations icon in its centre.
class AppTaskProgress : public UiThemedWidget {
    Q_OBJECT

public:
    AppTaskProgress(std::vector<std::shared_ptr<Task>> tasks, UiColorSet colorSet, QWidget *parent = nullptr);

    // The sum of the progress of `tasks` over their number; 0 without tasks.
    static double totalProgress(const std::vector<std::shared_ptr<Task>> &tasks);

    void setTasks(std::vector<std::shared_ptr<Task>> tasks);
    void setColorSet(UiColorSet colorSet);
    double value() const { return _value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<std::shared_ptr<Task>> _tasks;
    UiColorSet _colorSet;
    std::vector<Subscription> _progress;
    double _value = 0;
};
