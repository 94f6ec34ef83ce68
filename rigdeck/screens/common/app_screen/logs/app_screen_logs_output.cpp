/*
 * Builds the logs panel and decides its height and the life of its list. The subjects here hold
 * the height, level and tags; the filter bar and the list share the last two. Opening and closing
 * comes from outside through a subject, which the close button writes to as well, and setOpened()
 * then makes or deletes the list. Dragging the grip passes through eventFilter() into the height
 * subject, whose listener asks for a new layout.
 */
#include "screens/common/app_screen/logs/app_screen_logs_output.h"

#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/logs/app_logs.h"
#include "screens/common/app_screen/logs/app_logs_filter.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The bar under the lines, on the overlay colour.
class ToolBar : public UiThemedWidget {
public:
    using UiThemedWidget::UiThemedWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme()->colorScheme().bg().overlayColor());
    }
};

UiButton *barButton(UiIconGlyph glyph, const QString &tooltipKey, std::function<void()> action)
{
    auto *button = UiButton::icon(glyph, [](const UiSize &size) { return 3 * size.u2(); });
    button->setSize(ButtonSizeEnum::small);
    button->setMode(ButtonModeEnum::text);
    button->setForceBorderless(true);
    i18n::bind(button, &QWidget::setToolTip, tooltipKey);
    button->setOnPressed(std::move(action));
    return button;
}

} // namespace

double AppScreenLogsOutput::shownHeight(double wanted, double windowHeight)
{
    // A wanted 400 in a window of 600 gives 350; in a window of 200 it gives 0, not a negative
    // height.
    return std::max(0.0, std::min(wanted, windowHeight - windowReserve));
}

double AppScreenLogsOutput::draggedHeight(double wanted, double dy, double windowHeight)
{
    // From 250, a drag of 200 down would leave 50 and is raised to 150. In a window of 300 the
    // limit of 50 beats that minimum.
    return std::max(0.0, std::min(std::max(wanted - dy, minimumHeight), windowHeight - windowReserve));
}

AppScreenLogsOutput::AppScreenLogsOutput(StreamSubject<bool> &isLogsOpened, QWidget *parent)
    : UiThemedWidget(parent), _isLogsOpened(isLogsOpened), _listArea(new QWidget),
      _filter(new AppLogsFilter(_level, _tags)), _bar(new ToolBar), _grip(new QWidget(this))
{
    auto *listLayout = new QVBoxLayout(_listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout(_bar);
    bar->addWidget(_filter, 1);
    _settingsButton = barButton(AppIcons::settings, QStringLiteral("settings_dialog.logs.log_settings"),
                                [this] { AppDialogs::current().showSettingsDialog(this, 3); });
    _settingsButton->setObjectName(QStringLiteral("settings_dialog.logs.log_settings"));
    bar->addWidget(_settingsButton);
    bar->addWidget(
        barButton(AppIcons::close, QStringLiteral("common.close"), [this] { _isLogsOpened.add(false); }));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_listArea, 1);
    column->addWidget(UiDivider::horizontal(0));
    column->addWidget(_bar);

    // The grip is in no layout: it lies over the top of the list, so resizeEvent() has to place it
    // and keep it raised.
    _grip->setCursor(Qt::SizeVerCursor);
    _grip->installEventFilter(this);
    _grip->raise();

    _heightSubscription = _containerHeight.stream().listen([this](double) { updateGeometry(); });
    _openedSubscription = isLogsOpened.stream().listen([this](bool opened) { setOpened(opened); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AppScreenLogsOutput::~AppScreenLogsOutput()
{
    // The panel's own listeners go before the subjects close. The list and the filter bar are
    // children, deleted later by QWidget's destructor.
    _heightSubscription.cancel();
    _openedSubscription.cancel();
    _containerHeight.close();
    _level.close();
    _tags.close();
}

void AppScreenLogsOutput::setOpened(bool opened)
{
    if (opened && !_logs) {
        // A new list gets the level and tags kept by the panel, but its date format starts again
        // at time.
        _logs = new AppLogs(theme(), _level, _tags);
        _listArea->layout()->addWidget(_logs);
    } else if (!opened && _logs) {
        // Deleting the list also ends its timers; the QPointer turns null by itself, which lets
        // the next opening make a new list.
        delete _logs;
    }
}

double AppScreenLogsOutput::windowHeight() const
{
    return window()->height();
}

int AppScreenLogsOutput::wantedPanelHeight() const
{
    // The wanted height is left as it is, so a panel squeezed by a small window grows back with
    // it.
    return qRound(shownHeight(_containerHeight.value(), windowHeight()));
}

void AppScreenLogsOutput::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    const UiTheme &theme = *this->theme();
    const int u2 = qRound(theme.size().u2());
    _bar->layout()->setContentsMargins(2 * u2, u2, u2, u2);
    if (_logs)
        _logs->setTheme(this->theme());
    // The grip's height comes from the theme's sizes; resizeEvent() doesn't use its argument, so
    // null will do.
    resizeEvent(nullptr);
}

void AppScreenLogsOutput::resizeEvent(QResizeEvent *)
{
    if (!hasTheme())
        return;
    _grip->setGeometry(0, 0, width(), qRound(4 * theme()->size().u1()));
    _grip->raise();
}

void AppScreenLogsOutput::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), theme()->colorScheme().bg().color());
}

bool AppScreenLogsOutput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _grip)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Screen coordinates, because the grip itself moves as the panel grows.
        _dragStartY = mouse->globalPosition().y();
        _dragStartHeight = _containerHeight.value();
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        // Measured from the start of the drag, not from the last move, so a pointer coming back
        // from beyond a limit meets the same heights again. Pressed at 700 with a height of 250, a
        // pointer at 640 makes dy -60 and the height 310.
        _containerHeight.add(
            draggedHeight(_dragStartHeight, mouse->globalPosition().y() - _dragStartY, windowHeight()));
        return true;
    }
    default:
        return false;
    }
}
