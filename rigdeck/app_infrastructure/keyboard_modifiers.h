#pragma once

#include <Qt>
#include <functional>

// The modifier keys held at this moment, as the confirmations (Ctrl confirms at once) and the
// row menus (Shift shows more) read them. Tests hold keys through a source of their own.
namespace keyboard_modifiers {

using Source = std::function<Qt::KeyboardModifiers()>;

Qt::KeyboardModifiers current();
// Replaces where the keys are read from; none restores the application's.
void setSource(Source source);

} // namespace keyboard_modifiers
