/*
 * Runs the settings dialog from opening to outcome. showSettingsDialog notes the theme and
 * language in force, then creates one controller that the view and the footer share, so edits made
 * in the tabs are what Save reads. The view builds itself on its first theme, makes the tabs'
 * content anew on a language change and fits the dialog to its window. Closing yields settings, a
 * reset kind or nothing; unless a save or reset goes through, the noted appearance is put back,
 * since theme and language change while the dialog is open.
 */
#include "screens/common/dialogs/settings_dialog/settings_dialog.h"

#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/theme_helper.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/settings_dialog/settings_advanced_view.h"
#include "screens/common/dialogs/settings_dialog/settings_appearance_view.h"
#include "screens/common/dialogs/settings_dialog/settings_logs_view.h"
#include "screens/common/settings/settings_timeout_view.h"
#include "screens/common/settings/settings_unlock_view.h"
#include "screens/common/widgets/app_button.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The order is that of the tabs and must match the switch in tabContent. Each key is also the
// object name of its tab button and, after "page:", of its scroll area.
constexpr const char *kTabLabels[SettingsDialogView::tabCount] = {
    "settings_dialog.appearance.title", "settings_dialog.timeouts.title", "settings_dialog.unlock.title",
    "settings_dialog.logs.title"};
// Width and height count in the theme's u2 unit: with a u2 of 4 pixels the dialog asks for 416 by
// 480, before getDialogSize takes the window into account.
constexpr double kWidthUnits = 104;
constexpr double kHeightUnits = 120;
constexpr int kIndicatorHeight = 3;

// The line under the selected tab, in the accent colour.
class TabIndicator : public UiThemedWidget {
public:
    using UiThemedWidget::UiThemedWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme()->colorScheme().accent().main);
    }
};

// The theme and the language in force when the dialog opened, put back when it is left
// without saving; the language put back is remembered, as any switch of it is.
struct OpeningAppearance {
    UiThemePtr theme;
    QString language;

    void restore(QWidget *context) const
    {
        app_language::choose(language);
        ThemeHelper::setTheme(context, theme);
    }
};

} // namespace

// The tab is clamped because it later indexes the tab array: 7 opens the last tab, 3, and -1 opens
// tab 0. setCurrentTab does not clamp, so its callers must pass 0 to 3.
SettingsDialogView::SettingsDialogView(int initialTab, SettingsDialogController &controller,
                                       std::function<void(SettingsResetKind)> onReset, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _onReset(std::move(onReset)),
      _currentTab(std::clamp(initialTab, 0, tabCount - 1))
{ }

// Built once placed in the themed window: scroll areas measure their content as it is set.
void SettingsDialogView::build()
{
    // themeChanged calls this once, while _pages is still null. From the moment _pages is set, the
    // other methods take the view as built.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each scroll area joins the themed tree before it measures the content it is given.
    _bar = new QScrollArea;
    QScrollArea *bar = _bar;
    bar->setObjectName(QStringLiteral("settings-tab-bar"));
    bar->setFrameShape(QFrame::NoFrame);
    bar->setWidgetResizable(true);
    bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->viewport()->setAutoFillBackground(false);
    column->addWidget(bar);
    column->addWidget(UiDivider::horizontal(0));
    _pages = new QStackedWidget;
    column->addWidget(_pages, 1);

    _tabRow = new QWidget;
    auto *tabs = new QHBoxLayout(_tabRow);
    tabs->setSpacing(0);
    // The label is bound to its key and so follows the language by itself, unlike the pages, which
    // retranslateTabs makes again. The event filter lets the indicator follow when a tab moves or
    // changes its width.
    for (int index = 0; index < tabCount; ++index) {
        auto *tab = appButton({.type = ButtonTypeEnum::primary,
                               .mode = ButtonModeEnum::text,
                               .onPressed = [this, index] { setCurrentTab(index); }});
        tab->setObjectName(QString::fromLatin1(kTabLabels[index]));
        i18n::bind(tab, &UiButton::setLabel, tab->objectName());
        tab->setFocusPolicy(Qt::StrongFocus);
        _tabs[size_t(index)] = tab;
        tabs->addWidget(tab);
        tab->installEventFilter(this);
    }
    tabs->addStretch(1);
    // A child of the tab row but not in its layout, so it can lie over the selected tab and slide
    // freely. It is made after the tabs and is therefore drawn above them.
    _indicator = new TabIndicator(_tabRow);
    bar->setWidget(_tabRow);
    _tabRow->setAutoFillBackground(false); // the scroll area fills what it is given

    // The pages must be added in index order, because addTab takes the page's name from the number
    // of pages already there.
    for (int index = 0; index < tabCount; ++index)
        addTab(tabContent(index));
    // Applies the tab kept since the constructor, or since a setCurrentTab call made before there
    // were pages.
    setCurrentTab(_currentTab);
}

// Makes a new widget without a parent on each call; the layout it is added to takes ownership.
// Since both build and retranslateTabs call it, a tab's state has to live in the controllers to
// survive a language change.
QWidget *SettingsDialogView::tabContent(int index)
{
    switch (index) {
    case 0:
        return new SettingsAppearanceView(_controller.appearanceController(), _onReset);
    case 1:
        // The advanced view is handed to the time-outs view and shares its page, so it has no tab
        // of its own. The miners-service controller is given here, which brings in the miner
        // detection row.
        return new SettingsTimeoutView(_controller.timeoutsController(), SettingsTimeoutViewMode::settings,
                                       new SettingsAdvancedView(_controller.advancedController(),
                                                                &_controller.minersServiceController()));
    case 2:
        return new SettingsUnlockView(_controller.unlockSettingsController(),
                                      SettingsUnlockViewMode::settings);
    default:
        return new SettingsLogsView(_controller.logsController());
    }
}

void SettingsDialogView::changeEvent(QEvent *event)
{
    UiThemedWidget::changeEvent(event);
    // A language change can arrive before the view has been built; there is nothing to translate
    // then, and build will read the new language anyway.
    if (event->type() == QEvent::LanguageChange && _pages)
        retranslateTabs();
}

void SettingsDialogView::retranslateTabs()
{
    // Comes before the loop, which makes the logs view again from this controller.
    _controller.logsController().retranslate();
    for (int index = 0; index < tabCount; ++index) {
        QScrollArea *scroll = page(index);
        // Read before the content is replaced, since the scroll bar's range may shrink with it and
        // take the value along.
        const int scrolled = scroll->verticalScrollBar()->value();
        QWidget *margins = scroll->widget();
        QLayout *fill = margins->layout();
        // takeAt hands over the layout item but leaves its widget a child of the margins. The
        // widget is therefore hidden and deleted separately, and the item is deleted by hand. The
        // margins widget stays, with the spacing themeChanged gave it.
        QLayoutItem *old = fill->takeAt(0);
        // The switch may come from inside the old content (a menu of the appearance tab).
        old->widget()->hide();
        // Deletion waits for the event loop, so that a handler of the old content still on the
        // call stack can finish.
        old->widget()->deleteLater();
        delete old;
        fill->addWidget(tabContent(index));
        // The new content has not been laid out yet, and a scroll bar cuts a value down to its
        // current range. The zero timer sets the position on a later turn of the event loop; with
        // the scroll area as context, it is dropped if that has gone.
        QTimer::singleShot(0, scroll,
                           [scroll, scrolled] { scroll->verticalScrollBar()->setValue(scrolled); });
    }
    // The title belongs to the dialog wrapper around this view and was translated once on opening,
    // so it has to be found by name and set here.
    if (UiDialogWrapper *wrapper = dialogWrapper())
        if (auto *title = wrapper->findChild<UiText *>(QStringLiteral("dialog-title")))
            title->setText(i18n::tr(QStringLiteral("settings_dialog.title")));
}

void SettingsDialogView::addTab(QWidget *content)
{
    // The count is read before the page is added, so it equals the new page's index: the first
    // page is named "page:settings_dialog.appearance.title".
    auto *scroll = new QScrollArea;
    // Named after its tab, for whoever looks for the page in view (the window probe).
    scroll->setObjectName(QStringLiteral("page:") + QLatin1String(kTabLabels[_pages->count()]));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    _pages->addWidget(scroll);
    auto *margins = new QWidget;
    margins->setObjectName(QStringLiteral("tab-margins"));
    auto *fill = new QVBoxLayout(margins);
    fill->addWidget(content);
    scroll->setWidget(margins);
    // Has to follow setWidget, which turns the background fill on.
    margins->setAutoFillBackground(false);
}

QScrollArea *SettingsDialogView::page(int index) const
{
    // The cast holds because addTab, the one place that fills _pages, adds nothing but scroll
    // areas. It needs a built view.
    return static_cast<QScrollArea *>(_pages->widget(index));
}

void SettingsDialogView::setCurrentTab(int index)
{
    // Stored even when there are no pages yet, so that build can apply it later.
    _currentTab = index;
    if (!_pages)
        return;
    _pages->setCurrentIndex(index);
    // The selected tab loses its override and shows the button's own colour; the others get the
    // secondary text colour. themeChanged calls this method again to take the colours from the new
    // theme.
    if (hasTheme())
        for (int other = 0; other < tabCount; ++other)
            _tabs[size_t(other)]->setOverrideForeground(
                other == index ? std::nullopt : std::optional(theme()->colorScheme().text().secondary()));
    placeIndicator();
}

void SettingsDialogView::placeIndicator()
{
    if (!_pages)
        return;
    const QRect target = indicatorPlace();
    // The line jumps to its place while the view is hidden or the line has no size, and slides
    // only when the user can see it move.
    if (!isVisible() || _indicator->geometry().isEmpty()) {
        _indicator->setGeometry(target);
        return;
    }
    // No start value is set, so the slide begins at the line's present place. The animation
    // deletes itself when it ends and, as a child of the indicator, also goes with it.
    auto *slide = new QPropertyAnimation(_indicator, "geometry", _indicator);
    slide->setDuration(200);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect SettingsDialogView::indicatorPlace() const
{
    // A tab at left 40 and 90 wide, in a row 30 high, gives a line at (40, 27), 90 wide and 3
    // high. The result is right only once the row has been laid out.
    const QRect tab = _tabs[size_t(_currentTab)]->geometry();
    return QRect(tab.left(), _tabRow->height() - kIndicatorHeight, tab.width(), kIndicatorHeight);
}

bool SettingsDialogView::eventFilter(QObject *watched, QEvent *event)
{
    // Two kinds of object are watched: the window, whose resize fits the dialog again, and the tab
    // buttons, of which only the selected one matters. For a tab the line is set without sliding,
    // as the layout moved it and not the user. Events are passed on to the base class and not
    // consumed here.
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        fitDialog();
    else if (_pages && watched == _tabs[size_t(_currentTab)] &&
             (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _indicator->setGeometry(indicatorPlace());
    return UiThemedWidget::eventFilter(watched, event);
}

void SettingsDialogView::showEvent(QShowEvent *event)
{
    UiThemedWidget::showEvent(event);
    // The window is known for certain only when the view is shown, and may differ at a later show;
    // the filter then moves from the old window to the new one, so that only one is watched.
    if (window() != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = window();
        _watchedWindow->installEventFilter(this);
    }
    fitDialog();
}

void SettingsDialogView::themeChanged()
{
    UiThemedWidget::themeChanged();
    // Without a theme there are no sizes to work with. The first call with a theme builds the
    // view, and later calls only update spacing, colours and size.
    if (!hasTheme())
        return;
    if (!_pages)
        build();
    const double u2 = theme()->size().u2();
    const int side = int(std::round(6 * u2));
    _tabRow->layout()->setContentsMargins(side, int(std::round(u2)), side, 0);
    // Must follow the margins set just above, since the size hint includes them. With a u2 of 4
    // the row has 24 pixels at the sides and 4 on top.
    _bar->setFixedHeight(_tabRow->sizeHint().height());
    for (int index = 0; index < tabCount; ++index)
        page(index)->widget()->layout()->setContentsMargins(side, int(std::round(4 * u2)), side,
                                                            int(std::round(4 * u2)));
    setCurrentTab(_currentTab);
    fitDialog();
}

// Climbs the parents to the nearest dialog wrapper. The result is null when the view is not inside
// a dialog, and the callers then leave out the step that needs it.
UiDialogWrapper *SettingsDialogView::dialogWrapper() const
{
    UiDialogWrapper *wrapper = nullptr;
    for (QWidget *above = parentWidget(); above && !wrapper; above = above->parentWidget())
        wrapper = qobject_cast<UiDialogWrapper *>(above);
    return wrapper;
}

void SettingsDialogView::fitDialog()
{
    UiDialogWrapper *wrapper = dialogWrapper();
    if (!wrapper || !hasTheme())
        return;
    const double u2 = theme()->size().u2();
    // The same sum showSettingsDialog uses for the opening size, so the first fit keeps that size
    // as long as window and theme are unchanged.
    const QSizeF size =
        app_dialog::getDialogSize(u2, QSizeF(window()->size()), QSizeF(kWidthUnits * u2, kHeightUnits * u2));
    wrapper->setFixedSize(int(std::round(size.width())), int(std::round(size.height())));
}

SettingsDialogFooter::SettingsDialogFooter(UiDialogCloseOf<SettingsDialogResult> close,
                                           SettingsDialogController &controller, QWidget *parent)
    : QWidget(parent), _close(std::move(close)), _controller(controller)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Closing with no value is what showSettingsDialog takes as a cancel: nothing is saved and the
    // opening appearance comes back.
    auto *cancel = appButton({.mode = ButtonModeEnum::plain, .onPressed = [this] { _close(std::nullopt); }});
    cancel->setObjectName(QStringLiteral("settings-cancel"));
    i18n::bind(cancel, &UiButton::setLabel, QStringLiteral("common.cancel"));
    row->addWidget(cancel);
    _save = i18n::bind(appButton({.type = ButtonTypeEnum::primary}), &UiButton::setLabel,
                       QStringLiteral("common.save"));
    _save->setObjectName(QStringLiteral("settings-save"));
    _save->setOnPressedAsync([this] { return save(); });
    row->addWidget(_save, 1);
    // The signal reports only later changes, so the function is also called once by hand to give
    // Save its right state from the start.
    const auto follow = [this] { _save->setEnabled(!_controller.hasError()); };
    connect(&controller, &AppChangeNotifier::changed, _save, follow);
    follow();
}

QCoro::Task<void> SettingsDialogFooter::save()
{
    // Checking comes first, so that the value is asked for after every input has been checked. No
    // value means there is nothing to save: the method ends without closing, and the user can go
    // on editing.
    _controller.validate();
    const std::optional<AppSettings> settings = _controller.getUpdatedValue();
    if (!settings)
        co_return;
    // Settings within the limit close the dialog and become its result; saving them is left to
    // showSettingsDialog.
    if (!SettingsDialogController::exceedsTaskTimeout(*settings)) {
        _close(SettingsDialogResult(*settings));
        co_return;
    }
    // The dialog stays open with every edit.
    auto info = showInfoDialog(SettingsDialogController::taskTimeoutViolation(*settings),
                               i18n::tr(QStringLiteral("settings_dialog.cant_save")), this);
    co_await std::move(info);
}

QCoro::Task<void> showSettingsDialog(QWidget *context, int initialTab)
{
    // A caller without a widget gets the application's default context. Without a settings service
    // the dialog does not open at all.
    if (!context)
        context = app_dialog::defaultContext();
    const std::shared_ptr<SettingsService> service = SettingsService::instance();
    if (!service)
        co_return;
    // The window holds the theme; the widget that opened the dialog may go while it is open.
    const QPointer<QWidget> window = context->window();
    // Taken before the dialog exists, because the appearance tab changes theme and language as
    // soon as they are chosen.
    const OpeningAppearance opening{UiTheme::of(context), Translator::instance().language()};
    auto *controller = new SettingsDialogController(window, service->settings());
    // Deletes the controller if the coroutine ends early, by an exception or by being destroyed
    // while it waits. The usual path deletes it by hand further down.
    auto dispose = qScopeGuard([controller] { delete controller; });
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    const QSizeF size = app_dialog::getDialogSize(u2, QSizeF(context->window()->size()),
                                                  QSizeF(kWidthUnits * u2, kHeightUnits * u2));
    // The view and the footer get the same controller, which must live until the dialog has
    // closed. A confirmed reset closes the dialog with its kind, while Save closes it with the
    // settings, so both arrive as one result.
    auto dialog = showAppDialog<SettingsDialogResult>(
        [controller, initialTab](const UiDialogCloseOf<SettingsDialogResult> &close) {
            return new SettingsDialogView(initialTab, *controller,
                                          [close](SettingsResetKind kind) { close(kind); });
        },
        {.contentPadding = QMarginsF(),
         .height = size.height(),
         .title = i18n::tr(QStringLiteral("settings_dialog.title")),
         .titleIcon = AppIcons::settings,
         .width = size.width()},
        [controller](const UiDialogCloseOf<SettingsDialogResult> &close) {
            return new SettingsDialogFooter(close, *controller);
        },
        context);
    const std::optional<SettingsDialogResult> result = co_await std::move(dialog);
    // The dialog is done with the controller, so it goes before the outcome is applied. The guard
    // must then be dismissed, or it would delete the controller a second time.
    delete controller;
    dispose.dismiss();
    bool done = false;
    // Three outcomes: settings give a pointer here, a reset kind gives null but still has a result
    // and takes the second branch, and a cancel has no result, which leaves done false.
    if (const auto *settings = result ? std::get_if<AppSettings>(&*result) : nullptr) {
        // Asked before saving: when the storage does not take the change, nothing is saved and
        // done stays false, so the opening appearance is restored below.
        done = StorageService::takesChange(StorageFile::settings);
        if (done)
            service->saveSettings(*settings);
    } else if (result) {
        // The steps live in this coroutine's frame and so stay valid until the awaited reset has
        // finished.
        SettingsResetSteps steps;
        auto reset = runSettingsReset(std::get<SettingsResetKind>(*result), steps);
        done = co_await std::move(reset);
    }
    // A change the data files take not (the user is told why) goes as a cancel does, with the
    // appearance the dialog showed.
    if (!done && window)
        opening.restore(window);
}
