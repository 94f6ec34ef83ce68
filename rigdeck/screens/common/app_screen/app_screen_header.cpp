/*
 * Lays out the window's top bar and keeps its operations button in step with the running tasks.
 * The constructor subscribes to the seasonal egg and the task status, then looks for the task
 * service, with a timer repeating the search until it is found. Each new history goes to
 * followHistory, which listens to the unfinished tasks; their progress and the status both lead to
 * refreshOperations. That method picks the button's colour and either the plain icon or the
 * progress ring. Anything that needs the theme returns early without one and is run again from
 * themeChanged.
 */
#include "screens/common/app_screen/app_screen_header.h"

#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/seasonal_theme.h"
#include "app_infrastructure/theme_helper.h"
#include "models/tasks/base/task.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_task_progress.h"
#include "screens/common/app_screen_window_controls.h"
#include "screens/common/widgets/app_logo.h"
#include "screens/common/window/app_window_frame.h"
#include "services/miners_task_service/miners_task_service.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

// The header's left part: a press there moves the window; a click on the logo opens the
// maker's information.
class AppScreenHeader::DragArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Only the left button starts a drag, and only inside a frame that is not flat. The frame is
    // looked up at each press, since the area has no parent yet when it is made.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (AppWindowFrame *frame = AppWindowFrame::of(this); frame && !frame->isFlat())
            frame->windowManager().startDrag({}, event->globalPosition().toPoint());
    }
};

namespace {

// The logo as a button: a click opens the maker's information (the seasonal front image
// plays the splash instead, which the logo handles itself).
class LogoClick : public QObject {
public:
    explicit LogoClick(AppLogo *logo) : QObject(logo), _logo(logo)
    {
        logo->installEventFilter(this);
        logo->setCursor(Qt::PointingHandCursor);
    }

protected:
    // Returning true stops the event here; returning false lets the logo handle it. Presses are
    // swallowed so that they do not travel up to the drag area, which would start moving the
    // window before the release could count as a click.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            return true; // a press on the logo does not move the window
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release on the front image is passed on, so the logo can answer it instead of the
        // dialog opening.
        if (mouse->button() != Qt::LeftButton ||
            _logo->frontImageRect().contains(mouse->position().toPoint()))
            return false;
        AppDialogs::current().showQuantrelInfoDialog(_logo);
        return true;
    }

private:
    AppLogo *_logo;
};

UiButton *headerIconButton(UiIconGlyph glyph, const QString &tooltipKey)
{
    auto *button = UiButton::icon(glyph, [](const UiSize &size) { return 4 * size.u2(); });
    button->setMode(ButtonModeEnum::text);
    i18n::bind(button, &QWidget::setToolTip, tooltipKey);
    return button;
}

QWidget *headerDivider()
{
    return UiDivider::vertical(20, std::nullopt, 10);
}

} // namespace

AppScreenHeader::AppScreenHeader(TaskHistoryLink &taskHistory, std::function<void()> showTaskHistory,
                                 QWidget *parent)
    : UiThemedWidget(parent), _taskHistory(taskHistory), _drag(new DragArea), _logo(new AppLogo),
      _subtitleDivider(headerDivider()),
      _subtitle(i18n::bind(new UiText, &UiText::setText, QStringLiteral("app_screen.header.subtitle"))),
      _operations(
          i18n::bind(new UiButton, &UiButton::setLabel, QStringLiteral("app_screen.header.operations"))),
      _eggDivider(headerDivider()), _egg(headerIconButton(AppIcons::egg, QStringLiteral("common.toggle_egg")))
{
    setFixedHeight(height);
    // The filter makes itself a child of the logo and is deleted with it, so no pointer is kept.
    new LogoClick(_logo);
    _subtitle->setStyleSelector([](const UiTextStyles &styles) { return styles.value11(); });
    _subtitle->setMaxLines(1);
    _subtitle->setObjectName(QStringLiteral("app_screen.header.subtitle"));
    _operations->setObjectName(QStringLiteral("app_screen.header.operations"));
    auto *left = new QHBoxLayout(_drag);
    left->setContentsMargins(20, 0, 0, 0);
    left->setSpacing(10);
    left->addWidget(_logo, 0, Qt::AlignVCenter);
    left->addWidget(_subtitleDivider, 0, Qt::AlignVCenter);
    left->addWidget(_subtitle, 0, Qt::AlignVCenter);
    left->addStretch(1);

    _operations->setObjectName(QStringLiteral("app_screen.header.operations"));
    _operations->setType(ButtonTypeEnum::info);
    _operations->setSize(ButtonSizeEnum::small);
    _operations->setMode(ButtonModeEnum::backgroundedText);
    _operations->setForceBorderless(true);
    _operations->setOnPressed(std::move(showTaskHistory));
    _egg->setOnPressed([this] {
        // The flag is flipped first, so that the views redrawn by the theme copy below already
        // read the new value.
        SeasonalTheme::eggHidden().add(!SeasonalTheme::eggHidden().value());
        // A copy of the theme makes every view that reads it draw again.
        if (hasTheme())
            ThemeHelper::setTheme(this, theme()->copyWith());
    });
    auto *presets = headerIconButton(AppIcons::presets, QStringLiteral("presets_center_dialog.title"));
    presets->setObjectName(QStringLiteral("app_screen.header.presets"));
    presets->setOnPressed([this] { AppDialogs::current().showPresetsCenterDialog(this); });
    auto *settings = i18n::bind(new UiButton, &UiButton::setLabel, QStringLiteral("settings_dialog.title"));
    i18n::bind(settings, &QWidget::setToolTip, QStringLiteral("settings_dialog.title"));
    settings->setPrefix(new UiIcon(AppIcons::settings, [](const UiSize &size) { return 3 * size.u2(); }));
    settings->setMode(ButtonModeEnum::text);
    settings->setSize(ButtonSizeEnum::small);
    settings->setOnPressed([this] { AppDialogs::current().showSettingsDialog(this, 0); });
    settings->setObjectName(QStringLiteral("settings_dialog.title"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The drag area takes all the spare width, so the empty space between the subtitle and the
    // buttons moves the window too.
    row->addWidget(_drag, 1);
    row->addWidget(_operations, 0, Qt::AlignVCenter);
    row->addWidget(_eggDivider, 0, Qt::AlignVCenter);
    row->addWidget(_egg, 0, Qt::AlignVCenter);
    row->addWidget(headerDivider(), 0, Qt::AlignVCenter);
    row->addWidget(presets, 0, Qt::AlignVCenter);
    row->addWidget(settings, 0, Qt::AlignVCenter);
    row->addWidget(new AppScreenWindowControls, 0, Qt::AlignVCenter);

    // The subscriptions come after the widgets and the layout, as their listeners touch those
    // widgets. The egg's divider follows its button, so that no stray divider is left outside a
    // season.
    _eggSubscription =
        SeasonalTheme::activeEgg().stream().listen([this](const std::optional<UiEggEnum> &egg) {
            _egg->setVisible(egg.has_value());
            _eggDivider->setVisible(egg.has_value());
        });
    _statusSubscription =
        _taskHistory.statusSubject().stream().listen([this](UiStatus) { refreshOperations(); });
    // The task service starts with the other services, after the screen may have been made.
    _findTaskService.setInterval(200);
    connect(&_findTaskService, &QTimer::timeout, this, &AppScreenHeader::attachTaskService);
    // The first try is made at once. An active history subscription means it succeeded; otherwise
    // the timer repeats it every 200 ms.
    attachTaskService();
    if (!_historySubscription.active())
        _findTaskService.start();
}

// Keeps the order of the history and shares the tasks rather than copying them.
std::vector<std::shared_ptr<Task>>
AppScreenHeader::runningTasks(const std::vector<std::shared_ptr<Task>> &history)
{
    std::vector<std::shared_ptr<Task>> running;
    std::copy_if(history.begin(), history.end(), std::back_inserter(running),
                 [](const auto &task) { return !task->finished(); });
    return running;
}

// Does nothing while the service is missing, which leaves the timer running. Once it is found, the
// timer stops, and the direct call at the end takes in the tasks that are already there without
// waiting for the stream's next change.
void AppScreenHeader::attachTaskService()
{
    const auto service = MinersTaskService::instance();
    if (!service)
        return;
    _findTaskService.stop();
    _historySubscription = service->taskHistoryStream().listen(
        [this](const MinersTaskService::History &history) { followHistory(history); });
    followHistory(service->taskHistory());
}

void AppScreenHeader::followHistory(const std::vector<std::shared_ptr<Task>> &history)
{
    _history = history;
    // The old subscriptions go first; otherwise a task present in both the old and the new history
    // would be listened to twice.
    _taskSubscriptions.clear();
    // A task's end shows as its last progress: the ring then loses it.
    for (const auto &task : _history)
        if (!task->finished())
            _taskSubscriptions.push_back(task->progressStream().listen([this](double) {
                // The refresh is queued so that it runs after the task has finished reporting. Run
                // directly, it could replace the ring or renew the ring's own subscriptions while
                // the same progress stream is still calling its listeners.
                QMetaObject::invokeMethod(this, &AppScreenHeader::refreshOperations, Qt::QueuedConnection);
            }));
    refreshOperations();
}

// Brings the button in line with the status and the running tasks. A null _progress means that the
// plain icon is in use, or that no prefix has been set yet. The running tasks are filtered afresh
// at each call, so a task that has ended since the last history drops out here.
void AppScreenHeader::refreshOperations()
{
    if (!hasTheme())
        return;
    const UiColorSet set = uiStatusColorSet(_taskHistory.statusSubject().value(), *theme());
    _operations->setOverrideForeground(set.main);
    const auto running = runningTasks(_history);
    if (running.empty()) {
        // The icon is set when a ring has to give way, or on the first call, when the button holds
        // neither. In other calls without running tasks the present icon stays, instead of a new
        // one being made each time.
        if (_progress || !_operations->findChild<UiIcon *>()) {
            _progress = nullptr;
            _operations->setPrefix(
                new UiIcon(AppIcons::operations, [](const UiSize &size) { return 3 * size.u2(); }));
        }
        return;
    }
    if (!_progress) {
        _progress = new AppTaskProgress(running, set);
        _operations->setPrefix(_progress);
    } else {
        // The present ring is reused while tasks run. If one of two tasks ends, the ring gets the
        // remaining one and shows its progress alone.
        _progress->setTasks(running);
        _progress->setColorSet(set);
    }
}

// Asks about visibility relative to the header, so the answer holds even while the window itself
// is not shown.
bool AppScreenHeader::isSubtitleShown() const
{
    return _subtitle->isVisibleTo(this);
}

// The limit grows with the theme's size: if u2 is 5 pixels, the subtitle appears from a width of
// 1000. The divider goes with it.
void AppScreenHeader::updateSubtitle()
{
    if (!hasTheme())
        return;
    const bool shown = width() >= subtitleWidthUnits * theme()->size().u2();
    _subtitle->setVisible(shown);
    _subtitleDivider->setVisible(shown);
}

void AppScreenHeader::resizeEvent(QResizeEvent *)
{
    updateSubtitle();
}

// A new theme can change u2 as well as the colours, so the subtitle's width limit is checked
// again. This also makes up for calls that returned early while there was no theme.
void AppScreenHeader::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    _subtitle->setColor(theme()->colorScheme().text().secondary());
    updateSubtitle();
    refreshOperations();
}
