#pragma once

#include "screens/common/value_group/app_value_group_painter.h"
#include "theme/ui_theme.h"

#include <QMarginsF>
#include <QRectF>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// A named place inside a row (a checkbox, a button), in the same coordinates as the row, for
// what looks at the painted list from outside (the window probe).
struct AppRowPart {
    QString name;
    QRectF rect;
    QString text; // what it reads, where that tells rows apart (a title), or the state it shows
};

// What a row's painting may depend on beyond its item.
struct AppRowState {
    bool hovered = false;
    // The band cell under the pointer, if any.
    std::optional<int> hoveredCell;
    // How long the row has been animating (see `AppRowContent::animating`).
    std::chrono::milliseconds animation{0};
    // Where the pointer is (in the list's viewport) while it is over the row.
    std::optional<QPointF> pointer;
    // The copy of a row that follows the pointer while the row is dragged.
    bool lifted = false;
    // The pixel ratio of what the row is painted on, read once a frame: a widget looks it up
    // through its screen at each ask, which an overview's thousand tiles a frame felt.
    double pixelRatio = 1;
};

// A fixed cell of a row (its header or footer cell, or the spacer after the header), painted
// where a widget would stand: the rows list measures its width and paints it into the place it
// gives it. No widget is made for it.
class AppRowCell {
public:
    virtual ~AppRowCell() = default;

    // The width the cell wants; the list gives it at least that.
    virtual double naturalWidth(const UiTheme &theme) const = 0;
    virtual void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
                       const AppRowState &state) const = 0;
    // A click at `position` (inside `rect`); true when the cell handled it.
    virtual bool click(const UiTheme &, QPointF, const QRectF &, Qt::KeyboardModifiers) { return false; }
    virtual QString tooltip(const UiTheme &, QPointF, const QRectF &) const { return {}; }
    // The places in the cell at `rect` that a click does something on.
    virtual std::vector<AppRowPart> parts(const UiTheme &, const QRectF &) const { return {}; }
};

// A fixed cell made of value groups side by side (an address, a MAC, a model), each as wide as
// its content or its fixed width, the first without a divider.
class AppValueGroupsCell : public AppRowCell {
public:
    explicit AppValueGroupsCell(std::vector<AppListItemDescription> groups) : _groups(std::move(groups)) { }

    double naturalWidth(const UiTheme &theme) const override;
    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &state) const override;
    bool click(const UiTheme &theme, QPointF position, const QRectF &rect, Qt::KeyboardModifiers) override;
    QString tooltip(const UiTheme &theme, QPointF position, const QRectF &rect) const override;

private:
    std::vector<QRectF> groupRects(const UiTheme &theme, const QRectF &rect) const;
    int groupAt(const UiTheme &theme, QPointF position, const QRectF &rect) const;

    std::vector<AppListItemDescription> _groups;
};

// The frame of a row: its height (every row of a list is as high as its first), the space
// between its edge and its cells, how its background, borders, hover and selection look, and
// what a click on it (outside a cell that handles the click) and the pointer entering or
// leaving it do.
struct AppRowContainer {
    double height = 0;
    QMarginsF padding;
    std::function<void(QPainter &, const QRectF &, const AppRowState &)> paint;
    std::function<void(Qt::KeyboardModifiers)> onClick;
    std::function<void(bool hovered)> onHover;
    // The places in the row at the given rect that a click does something on.
    std::function<std::vector<AppRowPart>(const QRectF &row)> parts;
};

// Everything one row shows, as its item's builders made it.
struct AppRowContent {
    AppRowContainer container;
    std::shared_ptr<AppRowCell> header;
    // The value band, when the list has a values builder.
    std::optional<std::vector<AppListItemDescription>> values;
    std::shared_ptr<AppRowCell> footer;
    // Whether something in the row moves (a pulse, a blink): the list repaints such a row in
    // every frame while it is in view, and tells it how long it has been moving.
    bool animating = false;
};

// The four builders of a list's rows; an absent one leaves its part out.
template <typename T>
struct RowBuildInfo {
    std::function<AppRowContainer(const UiTheme &, T &item, int index)> rowContainerBuilder;
    std::function<std::shared_ptr<AppRowCell>(const UiTheme &, T &item)> headerCellBuilder;
    std::function<std::vector<AppListItemDescription>(const UiTheme &, T &item)> valueDescriptionsBuilder;
    std::function<std::shared_ptr<AppRowCell>(const UiTheme &, T &item)> footerCellBuilder;
    // Whether the item's row moves now (see `AppRowContent::animating`).
    std::function<bool(T &item)> animating;
};

// What the row of `item`, the `index`-th row, shows: the parts its builders make.
template <typename T>
AppRowContent buildRowContent(const RowBuildInfo<T> &info, const UiTheme &theme, T &item, int index)
{
    AppRowContent content;
    if (info.rowContainerBuilder)
        content.container = info.rowContainerBuilder(theme, item, index);
    if (info.headerCellBuilder)
        content.header = info.headerCellBuilder(theme, item);
    if (info.valueDescriptionsBuilder)
        content.values = info.valueDescriptionsBuilder(theme, item);
    if (info.footerCellBuilder)
        content.footer = info.footerCellBuilder(theme, item);
    if (info.animating)
        content.animating = info.animating(item);
    return content;
}
