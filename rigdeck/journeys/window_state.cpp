/*
 * Answers questions about one probe answer by searching its JSON afresh on each call. widgets()
 * flattens the windows into one list, and the lookups by name, class or path scan that list and
 * take the first match in the answer's order. Lookups hand out pointers into the held JSON, so
 * they are good only while this WindowState lives unchanged. Optional members read as empty when
 * absent, while "widgets", "rows", "parts" and "rect" are read with at(), which throws without
 * them.
 */
#include "window_state.h"

namespace {

// An absent member and one that isn't a string both read as an empty string, so a caller can't
// tell them from an empty text.
QString stringOf(const Json &json, const char *key)
{
    const auto found = json.find(key);
    return found == json.end() || !found->is_string() ? QString() : found->get<QString>();
}

// The member `key`, or an empty list when the answer has none.
const Json &listOf(const Json &json, const char *key)
{
    // Static because it is returned by reference: a local array would be gone by the time the
    // caller loops over it.
    static const Json none = Json::array();
    const auto found = json.find(key);
    return found == json.end() ? none : *found;
}

// Compares whole segments of the path: in "root/sidebar/button" the name "sidebar" matches, but
// "side" does not.
bool pathHas(const Json &widget, const QString &name)
{
    return stringOf(widget, "path").split(QLatin1Char('/')).contains(name);
}

} // namespace

std::vector<const Json *> WindowState::widgets() const
{
    std::vector<const Json *> all;
    for (const Json &window : listOf(_json, "windows")) {
        // The window goes in ahead of its own widgets, so a window wins over a widget in it that
        // has the same name.
        all.push_back(&window);
        for (const Json &widget : window.at("widgets"))
            all.push_back(&widget);
    }
    return all;
}

const Json *WindowState::widget(const QString &name, const QString &inside) const
{
    for (const Json *widget : widgets())
        if (stringOf(*widget, "name") == name && (inside.isEmpty() || pathHas(*widget, inside)))
            return widget;
    return nullptr;
}

const Json *WindowState::field(const QString &input) const
{
    for (const Json *widget : widgets())
        if (stringOf(*widget, "class") == QLatin1String("QLineEdit") && pathHas(*widget, input))
            return widget;
    return nullptr;
}

// The first window of either kind wins, so with several open popupText() searches just that one.
const Json *WindowState::popup() const
{
    for (const Json &window : listOf(_json, "windows"))
        if (const QString kind = stringOf(window, "kind"); kind == "menu" || kind == "popup")
            return &window;
    return nullptr;
}

const Json *WindowState::popupText(const QString &text) const
{
    const Json *window = popup();
    if (!window)
        return nullptr;
    for (const Json &widget : window->at("widgets"))
        if (textOf(widget) == text)
            return &widget;
    return nullptr;
}

QStringList WindowState::textsInside(const QString &name) const
{
    QStringList texts;
    for (const Json *widget : widgets())
        if (pathHas(*widget, name) && !textOf(*widget).isEmpty())
            texts.append(textOf(*widget));
    return texts;
}

// A dialog is recognised by the class of its route widget, in whichever window it stands.
bool WindowState::dialogOpen() const
{
    for (const Json *widget : widgets())
        if (stringOf(*widget, "class") == QLatin1String("UiDialogRoute"))
            return true;
    return false;
}

QString WindowState::focusName() const
{
    // value() returns a copy, kept alive by the reference. The null default makes a missing
    // "focus" fail is_object() just as an explicit null does.
    const Json &focus = _json.value("focus", Json());
    return focus.is_object() ? stringOf(focus, "name") : QString();
}

QString WindowState::focusClass() const
{
    const Json &focus = _json.value("focus", Json());
    return focus.is_object() ? stringOf(focus, "class") : QString();
}

bool WindowState::focusInside(const QString &name) const
{
    const Json &focus = _json.value("focus", Json());
    return focus.is_object() && (stringOf(focus, "name") == name || pathHas(focus, name));
}

std::vector<const Json *> WindowState::rows(const QString &list) const
{
    std::vector<const Json *> rows;
    // Lists that share a name all give their rows, one list after another.
    for (const Json &shown : listOf(_json, "lists"))
        if (list.isEmpty() || stringOf(shown, "name") == list)
            for (const Json &row : shown.at("rows"))
                rows.push_back(&row);
    return rows;
}

const Json *WindowState::card(const QString &group) const
{
    for (const Json *row : rows())
        if (partText(*row, "title") == group)
            return row;
    return nullptr;
}

// A part the row lacks gives a null QRect, so check isNull() before aiming at its centre.
QRect WindowState::partRect(const Json &row, const char *part)
{
    const Json &parts = row.at("parts");
    return parts.contains(part) ? rectOf(parts.at(part)) : QRect();
}

QString WindowState::partText(const Json &row, const char *part)
{
    const Json &parts = row.at("parts");
    return parts.contains(part) ? stringOf(parts.at(part), "text") : QString();
}

QRect WindowState::rectOf(const Json &widget)
{
    const Json &rect = widget.at("rect");
    // The four numbers are x, y, width and height: [10, 20, 30, 40] covers x from 10 to 39.
    return QRect(rect.at(0).get<int>(), rect.at(1).get<int>(), rect.at(2).get<int>(), rect.at(3).get<int>());
}

QString WindowState::textOf(const Json &widget)
{
    return stringOf(widget, "text");
}
