/*
 * Lays out the screens above the logs panel inside a rounded frame and slides the panel open and
 * shut. The logs-opened flag starts an animation from 0 to 1 or back, and its current value is the
 * share of the panel's height that placeLogs gives to the logs area. The screens get the rest
 * through a box that may shrink below what they ask for.
 */
#include "screens/common/app_screen/app_screen_content.h"

#include "navigation/app_navigator.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "ui_components/divider/ui_divider.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The screens take what the logs panel leaves, however little, so that the panel keeps its tool
// bar in view. A screen never gets less than its least height: what does not fit is cut off at
// the bottom (under the panel) rather than squeezed into overlapping parts.
class ScreensBox : public QWidget {
public:
    explicit ScreensBox(QWidget *screens) : _screens(screens)
    {
        screens->setParent(this);
        // Ignored lets the column shrink the box regardless of the screens' size hint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    // The screens' least height changed (another screen came, a part of one grew).
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::event(event);
    }

private:
    void place()
    {
        // With a box 300 high and a least height of 420, the screens get 420 and the lower 120 are
        // cut off.
        _screens->setGeometry(0, 0, width(), std::max(height(), _screens->minimumSizeHint().height()));
    }

    QWidget *_screens;
};

} // namespace

AppScreenContent::AppScreenContent(AppNavigator *navigator, StreamSubject<bool> &isLogsOpened,
                                   QWidget *parent)
    : UiThemedWidget(parent), _navigator(navigator), _frame(new QWidget), _logsArea(new QWidget),
      _logs(new AppScreenLogsOutput(isLogsOpened))
{
    auto *logsColumn = new QVBoxLayout(_logsArea);
    logsColumn->setContentsMargins(0, 0, 0, 0);
    logsColumn->setSpacing(0);
    logsColumn->addWidget(UiDivider::horizontal(0));
    logsColumn->addWidget(_logs);
    _logsArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(_frame);
    // One pixel on each side stays free for the outline that paintEvent draws; the children would
    // cover it.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(new ScreensBox(_navigator), 1);
    column->addWidget(_logsArea);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(_frame);

    _reveal.setDuration(200);
    _reveal.setEasingCurve(QEasingCurve::InOutCubic);
    // Equal ends make logsShown() read 0 before the first run.
    _reveal.setStartValue(0.0);
    _reveal.setEndValue(0.0);
    connect(&_reveal, &QVariantAnimation::valueChanged, this, &AppScreenContent::placeLogs);
    _opened = isLogsOpened.stream().listen([this](bool opened) {
        // Starts from wherever the panel stands: shut again at 0.4, it goes from 0.4 to 0 without
        // a jump.
        _reveal.stop();
        _reveal.setStartValue(logsShown());
        _reveal.setEndValue(opened ? 1.0 : 0.0);
        _reveal.start();
    });
    _height = _logs->containerHeightSubject().stream().listen([this](double) { placeLogs(); });
    placeLogs();
}

void AppScreenContent::placeLogs()
{
    // The extra pixel is for the divider. The panel keeps its full height and only the area around
    // it grows, so it is uncovered, not squeezed: a wanted height of 200 gives 201, and 80 of it
    // at 0.4.
    const int full = _logs->wantedPanelHeight() + 1;
    _logs->setFixedHeight(full - 1);
    _logsArea->setFixedHeight(qRound(full * logsShown()));
    // At 0 the area is hidden, so the column leaves it out.
    _logsArea->setVisible(logsShown() > 0);
}

void AppScreenContent::resizeEvent(QResizeEvent *)
{
    placeLogs();
}

void AppScreenContent::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const int u2 = qRound(theme()->size().u2());
    layout()->setContentsMargins(4 * u2, 0, 4 * u2, 0);
}

void AppScreenContent::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const auto &scheme = theme()->colorScheme();
    const double radius = 4 * theme()->size().u1();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.lines().line1, 1));
    painter.setBrush(scheme.bg().color());
    // A line one pixel wide is centred on its path; the half-pixel inset puts it on whole pixels.
    painter.drawRoundedRect(QRectF(_frame->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
