#pragma once

// Synthetic rows for the rows list's tests and benchmark: items that notify their changes, and
// builders that record which items they were asked about.

#include "screens/common/rows_list/app_rows_list.h"

#include <QPainter>
#include <set>
#include <stdexcept>

// One device-like item: an address, a header width of its own and twenty values.
class SyntheticRig : public AppChangeNotifier {
public:
    SyntheticRig(int index, double headerWidth = 100) : index(index), headerWidth(headerWidth)
    {
        address = QStringLiteral("10.%1.%2.%3").arg(index / 65536).arg(index / 256 % 256).arg(index % 256);
    }

    void notify() { emit changed(); }

    int index;
    double headerWidth;
    QString address;
    int version = 0;
};

// A fixed cell of a given width that paints a plain box.
class BoxCell : public AppRowCell {
public:
    explicit BoxCell(double width, QColor color = QColor(0x33, 0x66, 0x99)) : _width(width), _color(color) { }
    double naturalWidth(const UiTheme &) const override { return _width; }
    void paint(QPainter &painter, const UiTheme &, const QRectF &rect, const AppRowState &) const override
    {
        painter.fillRect(rect.adjusted(2, 4, -2, -4), _color);
    }

private:
    double _width;
    QColor _color;
};

// The builders of synthetic rows: a 9 u2 row, the rig's header width, `cells` values of
// 20 u2 (the first one's text empty, the second without a text, the third with a tooltip and a
// tap action) and a footer of 60.
struct SyntheticBuild {
    int cells = 20;
    std::set<int> asked;   // the items any builder was called for
    std::set<int> failing; // the items whose header cell fails to build
    int taps = 0;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
    std::vector<std::pair<int, bool>> hovers;

    RowBuildInfo<SyntheticRig> info()
    {
        return {
            .rowContainerBuilder =
                [this](const UiTheme &theme, SyntheticRig &rig, int) {
                    asked.insert(rig.index);
                    AppRowContainer container;
                    container.height = 9 * theme.size().u2();
                    container.padding = QMarginsF(0, theme.size().u1(), 0, theme.size().u1());
                    const QColor background = theme.colorScheme().bg().overlayColor();
                    const QColor hover = theme.colorScheme().bg().dark();
                    container.paint = [background, hover](QPainter &painter, const QRectF &rect,
                                                          const AppRowState &state) {
                        painter.fillRect(rect.adjusted(0, 1, 0, -1), state.hovered ? hover : background);
                    };
                    container.onClick = [this, &rig](Qt::KeyboardModifiers modifiers) {
                        clicks.emplace_back(rig.index, modifiers);
                    };
                    container.onHover = [this, &rig](bool hovered) {
                        hovers.emplace_back(rig.index, hovered);
                    };
                    return container;
                },
            .headerCellBuilder =
                [this](const UiTheme &, SyntheticRig &rig) {
                    asked.insert(rig.index);
                    if (failing.count(rig.index))
                        throw std::runtime_error("no header cell");
                    return std::make_shared<BoxCell>(rig.headerWidth);
                },
            .valueDescriptionsBuilder =
                [this](const UiTheme &theme, SyntheticRig &rig) {
                    asked.insert(rig.index);
                    std::vector<AppListItemDescription> values;
                    for (int i = 0; i < cells; ++i) {
                        AppListItemDescription cell;
                        if (i != 1)
                            cell.value = i == 0 ? QString() : QStringLiteral("%1.%2").arg(rig.index).arg(i);
                        cell.valueUnits = QStringLiteral(" TH/s");
                        cell.label = QStringLiteral("Column %1").arg(i);
                        cell.fixedWidth = 20 * theme.size().u2();
                        cell.size = AppValueGroupSizeEnum::small;
                        if (i == 2) {
                            cell.tooltip = QStringLiteral("tip %1").arg(rig.index);
                            cell.onTap = [this] { ++taps; };
                        }
                        values.push_back(std::move(cell));
                    }
                    return values;
                },
            .footerCellBuilder =
                [this](const UiTheme &, SyntheticRig &rig) {
                    asked.insert(rig.index);
                    return std::make_shared<BoxCell>(60, QColor(0x99, 0x66, 0x33));
                },
        };
    }
};

inline std::vector<std::unique_ptr<SyntheticRig>> syntheticRigs(int count)
{
    std::vector<std::unique_ptr<SyntheticRig>> rigs;
    for (int i = 0; i < count; ++i)
        rigs.push_back(std::make_unique<SyntheticRig>(i));
    return rigs;
}

inline std::vector<SyntheticRig *> pointers(const std::vector<std::unique_ptr<SyntheticRig>> &rigs)
{
    std::vector<SyntheticRig *> items;
    for (const auto &rig : rigs)
        items.push_back(rig.get());
    return items;
}

inline QString rigAddress(const SyntheticRig &rig)
{
    return rig.address;
}
