/*
 * Builds the look, size and contents of the application's dialogs and runs two ready-made ones, a
 * question and a message. The helpers supply decorations, sizes and a fallback window; the two
 * coroutines gather options from the theme, hand a builder for the content to the dialog call and
 * wait for its result. The buttons in that content close the dialog through the callback the
 * builder receives. Their object names match the names given as defaultControl, so the two must be
 * changed together.
 */
#include "screens/common/dialogs/app_dialog.h"

#include "app_infrastructure/keyboard_modifiers.h"
#include "app_infrastructure/localization/translator.h"
#include "navigation/app_navigator.h"
#include "screens/common/app_icons.h"
#include "screens/common/widgets/app_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/text/ui_text.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>

namespace app_dialog {

UiBoxDecoration decoration(const UiTheme &theme)
{
    // Loaded at the first call and kept; the copies put into decorations share its pixels.
    static const QImage header(QStringLiteral(":/images/dialog_header.png"));
    return UiBoxDecoration{.color = theme.colorScheme().bg().overlayColor(),
                           .border = UiBorderSide{.width = 1, .color = theme.colorScheme().lines().line1},
                           .borderOutside = true,
                           .borderRadius = UiBorderRadius::circular(3 * theme.size().u1()),
                           .shadows = theme.shadow().panel,
                           .image = header,
                           .imageOpacity = 0.75};
}

void prepare(const UiTheme &theme, const QWidget &window)
{
    // A box larger than the shadow's stretched middle: its blurred core is the one of every
    // dialog. Painted on a scratch picture, which shows nothing of it.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Declared after the picture so that it is destroyed first: a painter must not outlive what it
    // paints on.
    QPainter painter(&scratch);
    decoration(theme).paint(painter, QRectF(0, 0, 400, 400));
    UiDialogRoute::prepareBackdrop(window);
}

UiBoxDecoration confirmationDecoration(const UiTheme &theme, const QColor &tint)
{
    UiBoxDecoration box = decoration(theme);
    box.image = QImage(); // the tint takes the header's place
    // Centre and radius are fractions of the box, so the glow scales with it. The centre lies 0.35
    // of the height above the top edge and the tint is gone at distance 0.6: along the middle it
    // fades out at a quarter of the height (0.6 - 0.35), and the top corners, about 0.61 away,
    // already have the box's colour.
    QRadialGradient gradient(QPointF(0.5, -0.35), 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor from = tint;
    from.setAlphaF(0.35);
    gradient.setColorAt(0, from);
    gradient.setColorAt(0.6, box.color);
    gradient.setColorAt(1, box.color);
    box.brush = QBrush(gradient);
    return box;
}

// Keeps 16 units of the window free in total: with a unit of 4 and a window side of 600, a wanted
// 700 becomes 536 and a wanted 500 stays.
double getDialogSide(double unit, double windowSide, double wanted)
{
    return std::min(wanted, windowSide - 16 * unit);
}

QSizeF getDialogSize(double unit, const QSizeF &window, const QSizeF &wanted)
{
    return {getDialogSide(unit, window.width(), wanted.width()),
            getDialogSide(unit, window.height(), wanted.height())};
}

// Gives a widget or throws, so callers need no null check of their own.
QWidget *defaultContext()
{
    if (AppNavigator *navigator = RigdeckApp::rootNavigator())
        return navigator;
    throw std::logic_error("no window to open a dialog on");
}

QWidget *withTextColors(QWidget *content, const UiTheme &theme)
{
    if (!content)
        return content;
    // Works on a copy of the content's own palette, so the other colour roles stay as they were.
    QPalette colors = content->palette();
    colors.setColor(QPalette::WindowText, theme.colorScheme().text().regular());
    colors.setColor(QPalette::Text, theme.colorScheme().text().regular());
    content->setPalette(colors);
    return content;
}

} // namespace app_dialog

namespace {

// There is no default case, so a compiler can warn when the enum gains a member. The primary type
// leaves the switch and takes the accent colour below.
QColor mainColor(const UiTheme &theme, ButtonTypeEnum type)
{
    const auto &scheme = theme.colorScheme();
    switch (type) {
    case ButtonTypeEnum::success:
        return scheme.success().main;
    case ButtonTypeEnum::warning:
        return scheme.warning().main;
    case ButtonTypeEnum::danger:
        return scheme.danger().main;
    case ButtonTypeEnum::info:
    case ButtonTypeEnum::standard:
        return scheme.neutral().main;
    case ButtonTypeEnum::primary:
        break;
    }
    return scheme.accent().main;
}

// Compares the language without the country, so British and American English both count.
bool english()
{
    return QLocale(Translator::instance().language()).language() == QLocale::English;
}

// The message over the dialog's buttons: centred, wrapping, with 2 u2 above it and `gap` below.
QVBoxLayout *messageColumn(QWidget *content, const QString &message, const UiTheme &theme, double gap)
{
    const double u2 = theme.size().u2();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, int(2 * u2), 0, 0);
    // The layout adds no gaps of its own, so the distances are the ones given here; callers add
    // their buttons after the last one.
    column->setSpacing(0);
    auto *text = new UiText(message);
    text->setTextAlign(Qt::AlignHCenter);
    text->setColor(theme.colorScheme().text().regular());
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // a long message wraps
    column->addWidget(text);
    column->addSpacing(int(gap * u2));
    return column;
}

} // namespace

// The request is taken by value because the coroutine can still be suspended when the caller's
// arguments are gone. The Ctrl shortcut answers before a window is looked for, so it works without
// one.
QCoro::Task<std::optional<bool>> showConfirmationDialog(ConfirmationRequest request, QWidget *context)
{
    if (request.ctrlConfirms && keyboard_modifiers::current().testFlag(Qt::ControlModifier))
        co_return true;
    if (!context)
        context = app_dialog::defaultContext();
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    const ButtonTypeEnum type = request.primaryButtonType;
    // overrideColor changes the icon alone; the tint and the button still follow the type. The
    // icon's colour is taken from the theme now, the decoration's from the theme given to the
    // getter. With u2 at 8 the width asked for is 576 in English and 640 in other languages.
    UiDialogOptions options{
        .containerDecorationGetter =
            [type](const UiTheme &t) { return app_dialog::confirmationDecoration(t, mainColor(t, type)); },
        .defaultControl = request.enterConfirms ? QStringLiteral("confirm") : QStringLiteral("decline"),
        .iconColor = request.overrideColor ? request.overrideColor : std::optional(mainColor(*theme, type)),
        .title = request.title,
        .titleAlign = Qt::AlignHCenter,
        .titleIcon = request.icon,
        .width = (english() ? 72 : 80) * u2,
    };
    const QString positive = request.positiveButtonText.value_or(i18n::tr(QStringLiteral("common.yes")));
    const QString message = request.message;
    auto dialog = showUiDialog<bool>(context, std::move(options), [=](const UiDialogCloseOf<bool> &close) {
        auto *content = new QWidget;
        QVBoxLayout *column = messageColumn(content, message, *theme, 5);
        UiButton *confirm =
            appButton({.label = positive, .icon = AppIcons::checkLine, .type = type, .onPressed = [close] {
                           close(true);
                       }});
        confirm->setObjectName(QStringLiteral("confirm"));
        column->addWidget(confirm);
        column->addSpacing(int(2 * u2));
        UiButton *decline = appButton({.label = i18n::tr(QStringLiteral("common.cancel")),
                                       .icon = AppIcons::close,
                                       .type = ButtonTypeEnum::info,
                                       .mode = ButtonModeEnum::plain,
                                       .onPressed = [close] { close(false); }});
        decline->setObjectName(QStringLiteral("decline"));
        column->addWidget(decline);
        return content;
    });
    co_return co_await std::move(dialog);
}

QCoro::Task<void> showInfoDialog(QString message, QString title, QWidget *context)
{
    if (!context)
        context = app_dialog::defaultContext();
    const UiThemePtr theme = UiTheme::of(context);
    UiDialogOptions options{
        // Enter takes the message as read.
        .defaultControl = QStringLiteral("ok"), .title = std::move(title),
        .titleAlign = Qt::AlignHCenter,         .titleIcon = AppIcons::information,
        .width = 72 * theme->size().u2(),
    };
    auto dialog = showAppDialog<bool>(
        [message, theme](const UiDialogCloseOf<bool> &close) {
            auto *content = new QWidget;
            UiButton *ok = appButton({.label = i18n::tr(QStringLiteral("common.ok")),
                                      .icon = AppIcons::checkLine,
                                      .type = ButtonTypeEnum::info,
                                      .mode = ButtonModeEnum::plain,
                                      .onPressed = [close] { close(true); }});
            ok->setObjectName(QStringLiteral("ok"));
            messageColumn(content, message, *theme, 4)->addWidget(ok);
            return content;
        },
        std::move(options), {}, context);
    // Waits for the dialog and drops its result, so the caller learns just that it has ended.
    co_await std::move(dialog);
}
