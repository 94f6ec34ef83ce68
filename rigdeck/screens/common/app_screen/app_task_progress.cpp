/*
 * Draws a ring for the mean progress of a set of tasks. setTasks replaces the tasks and their
 * subscriptions together; each progress report then recomputes the mean from the stored tasks and
 * asks for a repaint.
 */
#include "screens/common/app_screen/app_task_progress.h"

#include "models/tasks/base/task.h"
#include "screens/common/app_icons.h"
#include "ui_components/icon/ui_icon.h"

#include <QPainter>

AppTaskProgress::AppTaskProgress(std::vector<std::shared_ptr<Task>> tasks, UiColorSet colorSet,
                                 QWidget *parent)
    : UiThemedWidget(parent), _colorSet(std::move(colorSet))
{
    setTasks(std::move(tasks));
}

// Each task weighs the same, however long it takes: 0.5 and 1.0 give 0.75.
double AppTaskProgress::totalProgress(const std::vector<std::shared_ptr<Task>> &tasks)
{
    if (tasks.empty())
        return 0;
    double sum = 0;
    for (const auto &task : tasks)
        sum += task->progress();
    return sum / double(tasks.size());
}

void AppTaskProgress::setTasks(std::vector<std::shared_ptr<Task>> tasks)
{
    _tasks = std::move(tasks);
    // Dropping the old subscriptions keeps tasks that left the set from triggering updates.
    _progress.clear();
    for (const auto &task : _tasks)
        _progress.push_back(task->progressStream().listen([this](double) {
            _value = totalProgress(_tasks);
            update();
        }));
    _value = totalProgress(_tasks);
    update();
}

void AppTaskProgress::setColorSet(UiColorSet colorSet)
{
    _colorSet = std::move(colorSet);
    update();
}

// Without a theme the gap is taken as 5, giving a width of 25.
QSize AppTaskProgress::sizeHint() const
{
    // The ring's box and a gap of u2 after it.
    return QSize(20 + (hasTheme() ? qRound(theme()->size().u2()) : 5), 20);
}

void AppTaskProgress::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const double stroke = 2 * theme()->size().u1();
    // The box is inset by half the stroke, since a pen draws on both sides of its line and would
    // be cut off at the edge.
    const QRectF ring = QRectF(0, 0, 20, 20)
                            .adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2)
                            .translated(0, (height() - 20) / 2.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_colorSet.tint04, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(_colorSet.main, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at the top and the minus sign turns it clockwise: 0.25 gives a span of -1440, a quarter
    // turn.
    painter.drawArc(ring, 90 * 16, -qRound(_value * 360 * 16));
    const QRectF icon(ring.center().x() - 6.5, ring.center().y() - 6.5, 13, 13);
    UiIcon::paint(painter, icon, AppIcons::operations, _colorSet.main);
}
