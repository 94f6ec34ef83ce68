#pragma once

#include "util/json/json.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

// One answer of the window probe (see ui_probe_snapshot.h), read the way a person reads the
// screen: which screen shows, what is open, where a named control or a card's part lies.
class WindowState {
public:
    WindowState() = default;
    explicit WindowState(Json json) : _json(std::move(json)) { }

    const Json &json() const { return _json; }

    // Every visible widget of every window, windows included.
    std::vector<const Json *> widgets() const;
    // The first visible widget with this object name (or, with `inside`, the first whose named
    // ancestors include `inside`), or null.
    const Json *widget(const QString &name, const QString &inside = {}) const;
    // The text field of the input named `input` (its first visible line edit), or null.
    const Json *field(const QString &input) const;
    // The first visible widget of the open popup that shows this text, or null.
    const Json *popupText(const QString &text) const;
    // The texts shown inside the widget named `name`, in order.
    QStringList textsInside(const QString &name) const;
    bool shows(const QString &name) const { return widget(name) != nullptr; }

    // The open menu or other popup window, or null.
    const Json *popup() const;
    // Whether a dialog covers the window.
    bool dialogOpen() const;
    // The object name of the widget with the keyboard focus; empty when none has it.
    QString focusName() const;
    QString focusClass() const;
    // Whether the widget with the keyboard focus is the one named `name` or lies inside it.
    bool focusInside(const QString &name) const;

    // The rows in view of the painted list named `name` (any list when empty).
    std::vector<const Json *> rows(const QString &list = {}) const;
    // The card of the group with this name, or null.
    const Json *card(const QString &group) const;
    // A named part of a row: its place and what it reads.
    static QRect partRect(const Json &row, const char *part);
    static QString partText(const Json &row, const char *part);

    static QRect rectOf(const Json &widget);
    static QString textOf(const Json &widget);

private:
    Json _json;
};
