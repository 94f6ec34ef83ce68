#pragma once

#include "screens/common/dialogs/confirmation_request.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_error_widget.h"
#include "ui_components/dialog/ui_dialog.h"

#include <QCoro/QCoroTask>
#include <QSizeF>
#include <stdexcept>

// The application's dialogs: one frame for all of them, on the window's content navigator.
namespace app_dialog {

// The palette's dialog background under the header image (at 0.75 opacity), a 1 px border in
// the divider colour outside the box, corner radius 3 u1 and the panel shadows.
UiBoxDecoration decoration(const UiTheme &theme);
// Makes what the first dialog would otherwise make as it opens (the header picture, the blurred
// shadow of the box in `theme`, the memory for its picture of `window` below it), so that it
// opens as fast as the next ones. The program does it while it starts.
void prepare(const UiTheme &theme, const QWidget &window);
// The same without the header image, tinted from above by the confirming button's colour.
UiBoxDecoration confirmationDecoration(const UiTheme &theme, const QColor &tint);

// A wanted side fitted into the window, keeping 8 unit on either side.
double getDialogSide(double unit, double windowSide, double wanted);
QSizeF getDialogSize(double unit, const QSizeF &window, const QSizeF &wanted);

// Where a dialog opens without a context; throws before the navigator exists.
QWidget *defaultContext();
// Plain texts in a dialog's content and footer take the theme's regular text colour.
QWidget *withTextColors(QWidget *content, const UiTheme &theme);

} // namespace app_dialog

// Opens a dialog with the application's look (unless the options say otherwise) over the window
// of `context` (the content navigator's when none) and completes with its result once it has
// gone: none when closed by its close button or Escape.
template <typename T>
QCoro::Task<std::optional<T>> showAppDialog(UiDialogBuilderOf<T> builder, UiDialogOptions options = {},
                                            UiDialogBuilderOf<T> footerBuilder = {},
                                            QWidget *context = nullptr)
{
    if (!context)
        context = app_dialog::defaultContext();
    if (!options.containerDecorationGetter)
        options.containerDecorationGetter = app_dialog::decoration;
    const UiThemePtr theme = UiTheme::of(context);
    const auto colored = [theme](UiDialogBuilderOf<T> build) -> UiDialogBuilderOf<T> {
        if (!build)
            return {};
        // A content or footer that fails to build shows the error view in its place.
        return [theme, build](const UiDialogCloseOf<T> &close) {
            return app_dialog::withTextColors(buildGuarded([&] { return build(close); }), *theme);
        };
    };
    builder = colored(std::move(builder));
    footerBuilder = colored(std::move(footerBuilder));
    auto dialog = showUiDialog<T>(context, std::move(options), std::move(builder), std::move(footerBuilder));
    co_return co_await std::move(dialog);
}

// Asks before a destructive or costly action: true when confirmed (at once, without asking,
// while Ctrl is held, unless the request says otherwise), false when declined, none when closed.
QCoro::Task<std::optional<bool>> showConfirmationDialog(ConfirmationRequest request,
                                                        QWidget *context = nullptr);

// A message with one OK button, under a centred title with the information icon; completes when
// it has gone. Callers need not wait for it.
QCoro::Task<void> showInfoDialog(QString message, QString title, QWidget *context = nullptr);
