#pragma once

#include "ui_components/dialog/ui_dialog_options.h"

#include <QCoro/QCoroTask>

class QWidget;

// Opens a modal dialog over the whole window of `context` and gives the value it was closed
// with (empty when closed without one, by the close button among others), only once the
// dialog's closing transition has run to its end: the caller may open the next dialog at once.
QCoro::Task<std::any> showUiDialogRoute(QWidget *context, UiDialogOptions options, UiDialogBuilder builder,
                                        UiDialogBuilder footerBuilder = {});

// The typed form: the builders get a close function taking the dialog's result (or
// std::nullopt for none).
template <typename T>
using UiDialogCloseOf = std::function<void(std::optional<T> result)>;

template <typename T>
using UiDialogBuilderOf = std::function<QWidget *(const UiDialogCloseOf<T> &close)>;

template <typename T>
QCoro::Task<std::optional<T>> showUiDialog(QWidget *context, UiDialogOptions options,
                                           UiDialogBuilderOf<T> builder,
                                           UiDialogBuilderOf<T> footerBuilder = {})
{
    auto untyped = [](UiDialogBuilderOf<T> typed) -> UiDialogBuilder {
        if (!typed)
            return {};
        return [typed](const UiDialogClose &close) {
            return typed([close](std::optional<T> result) {
                close(result ? std::any(std::move(*result)) : std::any());
            });
        };
    };
    const std::any result = co_await showUiDialogRoute(
        context, std::move(options), untyped(std::move(builder)), untyped(std::move(footerBuilder)));
    if (!result.has_value())
        co_return std::nullopt;
    co_return std::any_cast<T>(result);
}
