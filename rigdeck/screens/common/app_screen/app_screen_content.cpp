#include "screens/common/app_screen/app_screen_content.h"

#include "navigation/app_navigator.h"
#include "screens/common/app_screen/logs/app_screen_logs_output.h"
#include "ui_components/divider/ui_divider.h"

#include <QPainter>
#include <QVBoxLayout>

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
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    // The screens take what the logs panel leaves, however little: the panel keeps its tool bar.
    _navigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(_navigator, 1);
    column->addWidget(_logsArea);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(_frame);

    _reveal.setDuration(200);
    _reveal.setEasingCurve(QEasingCurve::InOutCubic);
    _reveal.setStartValue(0.0);
    _reveal.setEndValue(0.0);
    connect(&_reveal, &QVariantAnimation::valueChanged, this, &AppScreenContent::placeLogs);
    _opened = isLogsOpened.stream().listen([this](bool opened) {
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
    const int full = _logs->wantedPanelHeight() + 1;
    _logs->setFixedHeight(full - 1);
    _logsArea->setFixedHeight(qRound(full * logsShown()));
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
    painter.drawRoundedRect(QRectF(_frame->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
