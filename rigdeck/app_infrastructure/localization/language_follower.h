#pragma once

#include "app_infrastructure/localization/translator.h"

#include <QObject>
#include <functional>

class QWidget;

// Re-applies the texts of a view when the language switches: the switch sends
// `QEvent::LanguageChange` down every window, and a widget hands it to its child objects.
namespace i18n {

// Runs `apply` now and after every language switch while `owner` (a widget or an object
// below one) lives.
void follow(QObject *owner, std::function<void()> apply);

// Sets `widget`'s text through `set` to the translation of `key`, now and after every switch.
template <typename Widget, typename Setter>
Widget *bind(Widget *widget, Setter set, const QString &key)
{
    follow(widget, [widget, set, key] { (widget->*set)(tr(key)); });
    return widget;
}

} // namespace i18n
