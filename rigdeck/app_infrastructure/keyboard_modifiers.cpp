/*
 * Reads the held modifier keys from a replaceable source kept in one function-local static,
 * falling back to Qt while that is empty.
 */
#include "app_infrastructure/keyboard_modifiers.h"

#include <QGuiApplication>

namespace keyboard_modifiers {

namespace {

Source &installed()
{
    static Source source;
    return source;
}

} // namespace

Qt::KeyboardModifiers current()
{
    return installed() ? installed()() : QGuiApplication::keyboardModifiers();
}

void setSource(Source source)
{
    installed() = std::move(source);
}

} // namespace keyboard_modifiers
