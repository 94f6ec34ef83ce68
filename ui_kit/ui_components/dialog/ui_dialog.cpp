/*
 * Turns a dialog's lifetime into a value to await: the route reports its result on destruction,
 * which completes the future the coroutine waits on.
 */
#include "ui_components/dialog/ui_dialog.h"

#include "ui_components/dialog/ui_dialog_route.h"
#include "util/completer.h"

#include <QWidget>

QCoro::Task<std::any> showUiDialogRoute(QWidget *context, UiDialogOptions options, UiDialogBuilder builder,
                                        UiDialogBuilder footerBuilder)
{
    // Once, when the route goes away after its closing transition (or with its window).
    Completer<std::any> disposed;
    // The callback holds its own copy of the completer, since the route calls it from its
    // destructor.
    auto *route = new UiDialogRoute(context->window(), options, builder, footerBuilder,
                                    [disposed](const std::any &result) mutable {
                                        if (!disposed.isCompleted())
                                            disposed.complete(result);
                                    });
    route->open();
    co_return co_await disposed.future();
}
