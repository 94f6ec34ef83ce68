#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

class MinerListController;
class Task;
class UiButton;

// The thin bar under the list's header that follows the task of the group's miners service:
// the bar of its progress and, beside it, its name, percentage and counts with a button that
// stops it; between tasks the result of the last scan of the whole group with a button that
// rescans. The details fold away (150 ms) while the list scrolls down. Everything is painted
// by the bar itself, so a progress step costs one repaint, at most one a frame.
class MinerListProgressBar : public UiThemedWidget {
    Q_OBJECT

public:
    // The shortest time between two repaints for progress.
    static constexpr std::chrono::milliseconds frameInterval{16};

    explicit MinerListProgressBar(MinerListController &list, QWidget *parent = nullptr);
    ~MinerListProgressBar() override;

    // The bar's height: 2 u1 on May 4, else 1.5 u1.
    static double barHeight(const UiTheme &theme);
    // The shares of the bar and the track: trunc(1000 p) to trunc(1000 (1 - p)).
    static std::pair<int, int> split(double progress);
    // "Scanning 99% - 3 / 10 addresses", or the last full scan's result, or nothing.
    QString detailsText() const;
    // How many times the bar was painted; for checks that progress repaints are coalesced.
    int paintCount() const { return _paints; }
    UiButton *button() const { return _button; }
    double expansion() const { return _expansion; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    void taskChanged();
    void refreshButton();
    void placeButton();

    MinerListController &_list;
    std::shared_ptr<Task> _task;
    double _progress = 0;
    Subscription _binding;
    Subscription _taskSubscription;
    Subscription _progressSubscription;
    Subscription _expanded;
    QVariantAnimation _fold;
    double _expansion = 1;
    UiButton *_button = nullptr;
    QTimer _frame;
    int _paints = 0;
};

// The seasonal pictures that ride on the bar, 15 × 3 u2, drawn here.
namespace progress_ornaments {
void paintGlider(QPainter &painter, const QRectF &rect);
void paintGarland(QPainter &painter, const QRectF &rect);
} // namespace progress_ornaments
