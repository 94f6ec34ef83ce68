/*
 * Describes the application's visible windows as one JSON object, read afresh from the live
 * widgets at every call and changing none of them. Each window is walked into a flat list of its
 * visible widgets. Row lists are described a second time on their own, because their rows, row
 * parts and group headers come from the list's geometry and not from child widgets. Rectangles are
 * in screen coordinates throughout, so those from different windows can be compared directly. It
 * reads widgets, so it has to run on the GUI thread.
 */
#include "screens/common/ui_probe/ui_probe_snapshot.h"

#include "popover_menu.h"
#include "screens/common/rows_list/app_rows_list_view.h"
#include "screens/common/value_group/app_value_group.h"
#include "support/ui_themed_widget.h"
#include "ui_components/text/ui_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui_probe {

namespace {

// Position first, then size: 100 by 20 at (5, 7) gives [5, 7, 100, 20].
Json rectJson(const QRect &rect)
{
    return Json::array({rect.x(), rect.y(), rect.width(), rect.height()});
}

// `rect` is in the coordinates of `origin`. Position and size are rounded apart: with the origin
// at (300, 200) on the screen, a rect at (10.4, 20.6) of 99.5 by 18 becomes [310, 221, 100, 18].
Json rectJson(const QWidget &origin, const QRectF &rect)
{
    return rectJson(QRect(origin.mapToGlobal(rect.topLeft().toPoint()), rect.size().toSize()));
}

// Nothing is returned for a kind of widget not listed here, which differs from a listed one whose
// text is empty. A text made of spans is flattened to plain text, and a value group without a
// value reads "--".
std::optional<QString> textOf(const QWidget &widget)
{
    if (const auto *text = qobject_cast<const UiText *>(&widget))
        return text->textSpan() ? text->textSpan()->toPlainText() : text->text();
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (const auto *line = qobject_cast<const QLineEdit *>(&widget))
        return line->text();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(&widget))
        return edit->toPlainText();
    if (const auto *group = qobject_cast<const AppValueGroup *>(&widget))
        return group->description().value.value_or(QStringLiteral("--"));
    return std::nullopt;
}

// The object names of the widget's named ancestors inside its window, outermost first.
QString pathOf(const QWidget &widget)
{
    // The walk goes upwards, so each name is put in front: a parent "inner" within "outer" gives
    // "outer/inner". Unnamed ancestors leave no gap, and the window's own name is not part of the
    // path.
    QStringList names;
    for (const QWidget *parent = widget.parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget())
        if (!parent->objectName().isEmpty())
            names.prepend(parent->objectName());
    return names.join(QLatin1Char('/'));
}

Json widgetJson(const QWidget &widget)
{
    Json json{{"class", widget.metaObject()->className()},
              {"name", widget.objectName()},
              {"path", pathOf(widget)},
              {"rect", rectJson(QRect(widget.mapToGlobal(QPoint()), widget.size()))},
              {"enabled", widget.isEnabled()},
              {"focus", widget.hasFocus()}};
    // An empty text is left out like a missing one, so a reader must not expect the key.
    if (const auto text = textOf(widget); text && !text->isEmpty())
        json["text"] = *text;
    if (const auto *text = qobject_cast<const UiText *>(&widget))
        json["color"] = text->effectiveColor().name();
    return json;
}

Json optionalWidget(const QWidget *widget)
{
    return widget ? widgetJson(*widget) : Json(nullptr);
}

// What kind of window it is: an open menu (whether it takes the keyboard or not), another
// popup, a tool tip or a window.
const char *kindOf(const QWidget &window)
{
    // Asked before the window type, which would otherwise report a menu as a popup or a plain
    // window.
    if (qobject_cast<const PopoverMenu *>(&window))
        return "menu";
    switch (window.windowType()) {
    case Qt::Popup:
        return "popup";
    case Qt::ToolTip:
        return "tooltip";
    default:
        return "window";
    }
}

Json windowJson(const QWidget &window)
{
    Json json = widgetJson(window);
    json["active"] = window.isActiveWindow();
    json["kind"] = kindOf(window);
    Json widgets = Json::array();
    // The search goes down through all levels, so the list is flat and "path" tells where a widget
    // sits. Child windows are passed over here because snapshot lists top-level widgets
    // separately.
    for (const QWidget *child : window.findChildren<QWidget *>())
        if (child->isVisible() && !child->isWindow())
            widgets.push_back(widgetJson(*child));
    json["widgets"] = std::move(widgets);
    return json;
}

Json listJson(const AppRowsListView &list)
{
    const QWidget &viewport = *list.viewport();
    Json rows = Json::array();
    // Both ends count: 3 and 5 give three rows, and a last row below the first gives none.
    const auto [first, last] = list.visibleRows();
    for (int row = first; row <= last; ++row) {
        Json parts = Json::object();
        for (const AppRowPart &part : list.rowParts(row)) {
            // The reference points at the entry just stored in `parts`, so the text below is added
            // in place. Of two parts with the same name the later one would replace the earlier.
            Json &json = parts[part.name.toStdString()] = {{"rect", rectJson(viewport, part.rect)}};
            if (!part.text.isEmpty())
                json["text"] = part.text;
        }
        rows.push_back({{"key", list.model()->key(row)},
                        {"rect", rectJson(viewport, list.rowRect(row))},
                        {"parts", std::move(parts)}});
    }
    // The group headers in view, pinned one included, in group order.
    Json groups = Json::array();
    // A group without a header rectangle, or with one outside the viewport, is skipped. Each entry
    // carries its own index, since its position in the array need not match.
    for (int group = 0; group < list.groupCount(); ++group)
        if (const auto header = list.groupHeaderRect(group);
            header && header->intersects(QRectF(viewport.rect())))
            groups.push_back({{"group", group}, {"rect", rectJson(viewport, *header)}});
    // The rectangle is that of the viewport, where the rows lie, and not of the whole list widget.
    return {{"name", list.objectName()},
            {"rect", rectJson(QRect(viewport.mapToGlobal(QPoint()), viewport.size()))},
            {"rows", std::move(rows)},
            {"groups", std::move(groups)}};
}

} // namespace

Json snapshot()
{
    Json windows = Json::array();
    Json lists = Json::array();
    Json theme = nullptr;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // The first visible window that has a theme supplies it for the whole answer; "theme"
        // stays null when none has one.
        if (const UiThemePtr shown = UiThemedWidget::themeAt(window); shown && theme.is_null())
            theme = {{"name", shown->name()}, {"scale", shown->size().scale()}};
        windows.push_back(windowJson(*window));
        for (const AppRowsListView *list : window->findChildren<AppRowsListView *>())
            if (list->isVisible())
                lists.push_back(listJson(*list));
    }
    // Null when nothing has the focus; "seen" is then left out, as setting it would turn the null
    // into an object.
    Json focus = optionalWidget(QApplication::focusWidget());
    // Whether any of it shows, or it lies clipped away (in a folded section, say).
    if (const QWidget *focused = QApplication::focusWidget())
        focus["seen"] = !focused->visibleRegion().isEmpty();
    return {{"focus", std::move(focus)},
            {"popup", optionalWidget(QApplication::activePopupWidget())},
            {"windows", std::move(windows)},
            {"lists", std::move(lists)},
            {"theme", std::move(theme)}};
}

} // namespace ui_probe
