/*
 * Assembles the application's frame and takes the files dragged onto it. The header and the drawer
 * share one task history, the content and the footer share the logs-opened flag, and the drag
 * handlers show or hide the drop place through the _drop subject. The screen also registers its
 * notificator, its navigator and a drawer opener with process-wide holders. Parts that refer to
 * members have to go before those members, which sets the order of the destructor's steps. The
 * page's background is painted into an image once and copied from there.
 */
#include "screens/common/app_screen/app_screen.h"

#include "app_infrastructure/localization/language_follower.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/seasonal_scenes.h"
#include "models/notification_service/notification_service.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen_content.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/app_screen/app_screen_footer.h"
#include "screens/common/app_screen/app_screen_header.h"
#include "screens/common/notifications/app_notification_container.h"
#include "screens/common/notifications/ui_notificator.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_artwork.h"
#include "screens/common/widgets/app_drop_service.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Asks about the whole window, so the answer is the same for each widget in it.
bool isDialogOpen(const QWidget *inWindow)
{
    return UiDialogRoute::holding(*inWindow->window()) != nullptr;
}

} // namespace

// The drop place over the whole screen while files can be dropped: the screen darkened, and a
// box with the drop icon and what a drop does.
class AppScreen::DropPlace : public UiThemedWidget {
public:
    explicit DropPlace(QWidget *parent) : UiThemedWidget(parent)
    {
        // Mouse events pass through to the widgets underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _icon = new UiIcon(AppIcons::drop, [](const UiSize &size) { return 8 * size.u2(); });
        _title = i18n::bind(new UiText, &UiText::setText, QStringLiteral("import_dialog.drop_place.title"));
        _title->setStyleSelector([](const UiTextStyles &styles) { return styles.subtitle().large; });
        _description =
            i18n::bind(new UiText, &UiText::setText, QStringLiteral("import_dialog.drop_place.description"));
        _description->setStyleSelector(
            [](const UiTextStyles &styles) { return styles.inputLabel().regular; });
        _box = new QWidget(this);
        auto *column = new QVBoxLayout(_box);
        column->addStretch(1);
        for (QWidget *item : std::initializer_list<QWidget *>{_icon, _title, _description})
            column->addWidget(item, 0, Qt::AlignHCenter);
        column->addStretch(1);
    }

protected:
    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        if (!hasTheme())
            return;
        const auto text = theme()->colorScheme().text();
        _icon->setColor(text.regular());
        _title->setColor(text.primary());
        _description->setColor(text.regular());
        // The box is measured in u2, so a new theme has to place it anew. The handler ignores its
        // argument, which is why null will do.
        resizeEvent(nullptr);
    }

    void resizeEvent(QResizeEvent *) override
    {
        if (!hasTheme())
            return;
        // The box is 120 u2 wide, or less in a narrow window, where 4 u2 stay free at each side.
        // With a u2 of 5, a width of 1000 gives min(960, 600) = 600, and a width of 500 gives 460;
        // the height is 180 in both.
        const double u2 = theme()->size().u2();
        const QSize box(std::min(width() - qRound(8 * u2), qRound(120 * u2)), qRound(36 * u2));
        _box->setGeometry(QRect(rect().center() - QPoint(box.width() / 2, box.height() / 2), box));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.4f));
        const double radius = 3 * theme()->size().u1();
        // The box widget draws no background itself, so its rounded surface is painted here, after
        // the darkening and under its children.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme()->colorScheme().bg().pageColor());
        painter.drawRoundedRect(QRectF(_box->geometry()), radius, radius);
    }

private:
    QWidget *_box;
    UiIcon *_icon;
    UiText *_title;
    UiText *_description;
};

AppScreen::AppScreen(QWidget *parent)
    : UiThemedWidget(parent), _taskHistory(AppDialogs::current().createTaskHistory()),
      _notificator(std::make_shared<UiNotificator>(this)), _navigator(new AppNavigator)
{
    // This screen's cards replace those of a screen before it (a restart).
    NotificationService::replaceNotificator(_notificator);
    RigdeckApp::saveNavigatorState(_navigator);
    setAcceptDrops(true);
    // The drop zones of dialogs follow the window-wide drag from the start.
    AppDropService::instance();

    // The drawer doesn't exist yet: the callback reads _drawer only when it is called.
    _header = new AppScreenHeader(*_taskHistory, [this] { _drawer->open(); });
    _content = new AppScreenContent(_navigator, _isLogsOpened);
    _footer = new AppScreenFooter(_isLogsOpened);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_content, 1);
    column->addWidget(_footer);

    // Neither the drop place nor the drawer is in the column. They lie over it as plain children:
    // resizeEvent sizes the drop place, and the drawer follows this widget's size by itself.
    _dropPlace = new DropPlace(this);
    _dropPlace->hide();
    _dropSubscription = _drop.stream().listen([this](bool shown) {
        _dropPlace->setVisible(shown);
        _dropPlace->raise();
    });
    _drawer = new AppScreenEndDrawer(*_taskHistory, this);
    // A notification clicked while a dialog is open leaves the drawer shut: it would cover the dialog.
    AppNotificationContainer::openDrawer() = [drawer = QPointer<AppScreenEndDrawer>(_drawer)] {
        // This handler is kept outside the screen and can outlive it; the QPointer turns null once
        // the drawer is deleted.
        if (drawer && !isDialogOpen(drawer))
            drawer->open();
    };

    // The seasonal layers: the snow under the header, the content and the footer, the cobweb
    // over them and under the drawer.
    if (const auto &backdrop = SeasonalScenes::appScreenBackdrop())
        backdrop(this)->lower();
    // The overlay is placed relative to the drawer, so this has to come after the drawer is made.
    if (const auto &overlay = SeasonalScenes::appScreenOverlay())
        overlay(this)->stackUnder(_drawer);
}

// QWidget's own destructor would delete the children only after this class's members are gone, so
// they are deleted here by hand.
AppScreen::~AppScreen()
{
    // Nothing reaches this screen once it goes; a newer screen's registrations stay.
    NotificationService::unregisterNotificator(_notificator.get());
    // The listener uses _dropPlace, which is deleted next, so it has to stop first.
    _dropSubscription.cancel();
    // The parts hold the screen's subjects and task history: they go before those do.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    _isLogsOpened.close();
    _drop.close();
}

bool AppScreen::isDropAvailable() const
{
    return AppDialogs::networkGroupListController() != nullptr && !isDialogOpen(this);
}

void AppScreen::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without URLs, such as selected text, never shows the drop place.
    if (!event->mimeData()->hasUrls())
        return;
    // Accepted even where no drop is available, because Qt sends the later move, leave and drop
    // events only to a widget that accepted the drag. Availability decides just whether the drop
    // place shows.
    event->acceptProposedAction();
    _drop.add(isDropAvailable());
}

void AppScreen::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void AppScreen::dragLeaveEvent(QDragLeaveEvent *)
{
    _drop.add(false);
}

void AppScreen::dropEvent(QDropEvent *event)
{
    // The drop place goes first; the drop then counts only where it was available.
    _drop.add(false);
    // Asked again, since a dialog may have opened or the controller gone after the drag entered.
    if (!isDropAvailable())
        return;
    event->acceptProposedAction();
    // Only the paths classified as files count; if there are none, no dialog opens.
    const QStringList files = DroppedPaths::classify(event->mimeData()).files;
    if (!files.isEmpty())
        AppDialogs::current().showImportDialog(this, files, AppDialogs::networkGroupListController());
}

void AppScreen::resizeEvent(QResizeEvent *)
{
    _dropPlace->setGeometry(rect());
    // A null image makes the next paintEvent draw the background at the new size.
    _background = QImage();
}

void AppScreen::themeChanged()
{
    // Cleared before the base class handles the change, so that a repaint can't copy the old
    // theme's colours.
    _background = QImage();
    UiThemedWidget::themeChanged();
}

void AppScreen::paintEvent(QPaintEvent *event)
{
    if (!hasTheme())
        return;
    const qreal scale = devicePixelRatioF();
    if (_background.isNull()) {
        const UiTheme &theme = *this->theme();
        // The image is in device pixels: a screen of 800 by 600 at a scale of 1.5 needs 1200 by
        // 900. With the ratio set on it, the painter below still works in the widget's
        // coordinates.
        _background = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        _background.setDevicePixelRatio(scale);
        QPainter painter(&_background);
        painter.fillRect(rect(), theme.colorScheme().bg().pageColor());
        app_artwork::paintDots(painter, rect(), theme.colorScheme());
        app_artwork::paintHeaderArt(painter, rect());
    }
    QPainter painter(this);
    // Copies just the part to be repainted. The target is in widget coordinates and the source in
    // image pixels: at a scale of 1.5, a part 200 by 100 at (100, 40) comes from 300 by 150 at
    // (150, 60).
    const QRect dirty = event->rect();
    painter.drawImage(dirty, _background,
                      QRectF(QPointF(dirty.topLeft()) * scale, QSizeF(dirty.size()) * scale));
}
