/*
 * Turns device records into what the miners list paints: cells and frames for normal and compact
 * rows, tiles for the overview, and headers for groups. rowFields picks the columns, the
 * description functions make one cell for each, and the container functions add the frame with its
 * click and hover. Column widths and tile pictures are kept in static caches, because they are
 * asked for again and again while painting. Colours and selection are mostly read when a row is
 * built, so a change of state shows once the row is built anew. The click and hover handlers hold
 * rows and the list weakly and do nothing once these are gone.
 */
#include "screens/miners_list_screen/widgets/miner_list_rows.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/value_group/app_value_group_painter.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/widgets/miner_list_cells.h"
#include "screens/miners_list_screen/widgets/miner_list_group_totals.h"
#include "screens/miners_list_screen/widgets/painted_text.h"
#include "support/ui_border_painter.h"
#include "support/ui_recent_cache.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/icon/ui_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <map>
#include <tuple>

namespace miner_list_rows {
namespace {

using F = MinerFieldEnum;

// The letter is the Cyrillic Es, U+0421, not a Latin C, so a search or comparison has to use the
// same character.
const QString degrees = QStringLiteral("\u00B0 \u0421");

// Keeps the decimal even for whole numbers: 3 becomes "3.0".
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString joined(std::initializer_list<F> fields)
{
    QStringList titles;
    for (F field : fields)
        titles << trMinerFieldShort(field);
    return titles.join(QStringLiteral(" / "));
}

// Used both for the label shown and for measuring the column, so the width follows any change of
// the wording.
QString fanLabel(CoolingModeEnum mode)
{
    return trMinerFieldShort(F::fanSpeed) + QStringLiteral(": ") + trCoolingMode(mode);
}

// The hashrate's label while the device's fee is off.
QString hashrateFeeOffLabel()
{
    // The figure is fixed text, not read from the device. fieldTooltip passes the same 10 to its
    // offline message, so the two have to change together.
    return trMinerFieldShort(F::hashrate) + QStringLiteral(" - 10%");
}

// Slots count from 0, as indexes into the device's pools. Other fields have none, so the result
// may be dereferenced only for the three url fields, as fieldLabel does.
std::optional<int> poolSlot(F field)
{
    switch (field) {
    case F::pool1url:
        return 0;
    case F::pool2url:
        return 1;
    case F::pool3url:
        return 2;
    default:
        return std::nullopt;
    }
}

// Any field but chipTemp yields the board's range, so callers pass only these two. The pointer
// leads into the record itself and must not outlive it; null means the device reported no range.
const TempRangeDto *tempRange(F field, const Miner &miner)
{
    const auto &range = field == F::chipTemp ? miner.chipTemp : miner.boardTemp;
    return range ? &*range : nullptr;
}

void paintBox(QPainter &painter, const QRectF &box, double radius, const QColor &fill,
              std::optional<QColor> border)
{
    paintRoundedBox(painter, box, radius, fill,
                    border ? std::optional(UiBorderSide{1, *border}) : std::nullopt);
}

// The click and hover of a device row's frame.
AppRowContainer rowContainer(const std::shared_ptr<MinerController> &row)
{
    AppRowContainer container;
    // The container does not keep the controller alive. A controller can also be disposed while
    // someone still owns it, so the handlers check both.
    const std::weak_ptr<MinerController> weak = row;
    container.onClick = [weak](Qt::KeyboardModifiers modifiers) {
        if (const auto row = weak.lock(); row && !row->isDisposed())
            row->handleMinerClick(modifiers);
    };
    container.onHover = [weak](bool hovered) {
        if (const auto row = weak.lock(); row && !row->isDisposed())
            row->setHovered(hovered);
    };
    return container;
}

std::function<void()> cellTap(F field, const std::shared_ptr<MinerController> &row)
{
    const std::weak_ptr<MinerController> weak = row;
    return [field, weak] {
        const auto row = weak.lock();
        if (!row || row->isDisposed())
            return;
        // A cell's tap brings no modifiers along, so they are asked from the application. Alt
        // sorts by this column and leaves the selection alone; any other tap acts as a click on
        // the row.
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if (modifiers & Qt::AltModifier) {
            if (MinerListController *list = row->list())
                miner_list_cells::toggleSorting(*list, field);
            return;
        }
        row->handleMinerClick(modifiers);
    };
}

// The header of one group, painted without child widgets. paint and click each work out the same
// places for the checkbox and the menu button, so a change to one needs the same change in the
// other. The group is a copy: its addresses and summary stay as they were when the header was
// made.
class GroupHeader : public AppRowsGroupHeader {
public:
    GroupHeader(MinerListController &list, MinersGroup group, QString label, bool compact,
                MinerListCellHost *host, std::function<void(const MinersGroup &)> jump)
        : _list(&list), _group(std::move(group)), _label(std::move(label)), _compact(compact), _host(host),
          _jump(std::move(jump))
    {
        const auto grouping = list.grouping();
        // With several grouping fields only the first gives the icon and the name, while the label
        // holds the values of them all.
        if (!grouping.empty())
            _field = grouping.begin()->first;
    }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect, bool hovered) const override
    {
        if (!_list)
            return;
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        const auto &scheme = theme.colorScheme();
        const QColor page = scheme.bg().pageColor();
        if (_compact) {
            painter.fillRect(rect, page);
            painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), scheme.lines().line1);
        } else {
            paintBox(painter, rect, 2 * u1, page, scheme.lines().line1);
        }
        // The insets are repeated in click, which finds the menu button and the checkbox from
        // them.
        const QRectF inner = rect.adjusted(_compact ? 4 * u2 : 2 * u2, 0, _compact ? -5 * u2 : -3 * u2, 0);
        const QFont font = painted_text::font(theme, theme.textStyles().bold12());
        const double cy = inner.center().y();
        double x = inner.left();
        // On hover the checkbox takes the icon's place. Both use a slot 7 u2 wide, the icon with
        // 1.5 u2 on either side of its 4 u2, so the names do not move.
        if (hovered) {
            paintCheckbox(painter, theme, QRectF(x, cy - 3.5 * u2, 7 * u2, 7 * u2),
                          groupCheckState(*_list, _group), true, false);
        } else if (_field) {
            UiIcon::paint(painter, QRectF(x + 1.5 * u2, cy - 2 * u2, 4 * u2, 4 * u2),
                          MinersListIcons::fieldIcon(*_field), scheme.text().secondary());
        }
        x += 7 * u2 + u2;
        // The totals stand at the right, before the menu button; the names take what is left.
        const QRectF menu(inner.right() - 5 * u2, cy - 2.5 * u2, 5 * u2, 5 * u2);
        const auto totals = this->totals(theme);
        double totalsWidth = 0;
        // The same step as in the painting loop below, which adds u2 / 2, the line of 1 and u2 / 2
        // after each box. With u2 at 4 a box of 48 takes 48 + 2 + 1 + 2 = 53.
        for (const Total &total : totals)
            totalsWidth += total.width + u2 + 1;
        const double namesRight = menu.left() - totalsWidth - u2;
        // In a narrow header the totals keep their width and the names shrink, down to nothing but
        // never to a negative width.
        const QRectF names(x, inner.top(), std::max(0.0, namesRight - x), inner.height());
        double used = 0;
        // used sums the widths that draw returns, so each piece starts where the one before it
        // ended.
        if (_field)
            used += painted_text::draw(painter, names, trMinerField(*_field) + QStringLiteral(": "), font,
                                       scheme.text().regular());
        used +=
            painted_text::draw(painter, names.adjusted(used, 0, 0, 0), _label, font, scheme.accent().main);
        used += u2;
        painter.fillRect(QRectF(names.left() + used, cy - 1.5 * u2, 1, 3 * u2), scheme.lines().line1);
        used += u2;
        painted_text::draw(painter, names.adjusted(used, 0, 0, 0),
                           i18n::plural(QStringLiteral("miners_list.header.devices_count"),
                                        double(_group.ips.size()),
                                        {{QStringLiteral("count"), QString::number(_group.ips.size())}}),
                           font, scheme.text().secondary());
        // This equals the menu's left edge less totalsWidth, so the last separator's gap ends
        // right at the menu button.
        x = namesRight + u2;
        // The totals in a smaller type than the names: their boxes are narrow.
        const QFont small = painted_text::font(theme, theme.textStyles().caption10());
        for (const Total &total : totals) {
            const QRectF box(x, inner.top(), total.width, inner.height());
            const double numberWidth = painted_text::width(small, total.number);
            const double textWidth = numberWidth + painted_text::width(small, total.rest);
            // Number and unit are centred as one run though painted in two colours. A run wider
            // than its box starts at the box's left edge instead of before it.
            const double start = box.left() + std::max(0.0, (box.width() - textWidth) / 2);
            const double drawn =
                painted_text::draw(painter, QRectF(start, box.top(), box.right() - start, box.height()),
                                   total.number, small, total.color);
            painted_text::draw(painter,
                               QRectF(start + drawn, box.top(), box.right() - start - drawn, box.height()),
                               total.rest, small, scheme.text().secondary());
            x += total.width + u2 / 2;
            painter.fillRect(QRectF(x, cy - 1.5 * u2, 1, 3 * u2), scheme.lines().line1);
            x += 1 + u2 / 2;
        }
        // The icon is 4 u2 across inside a clickable square of 5 u2.
        UiIcon::paint(painter, menu.adjusted(0.5 * u2, 0.5 * u2, -0.5 * u2, -0.5 * u2), AppIcons::more,
                      scheme.text().secondary());
    }

    // Three places answer differently: the menu button opens the jump menu, the checkbox goes by
    // the state of the whole group, and the rest of the header goes by its first device.
    void click(const UiTheme &theme, QPointF position, const QRectF &rect,
               Qt::KeyboardModifiers modifiers) override
    {
        if (!_list)
            return;
        const double u2 = theme.size().u2();
        const QRectF inner = rect.adjusted(_compact ? 4 * u2 : 2 * u2, 0, _compact ? -5 * u2 : -3 * u2, 0);
        const QRectF menu(inner.right() - 5 * u2, inner.center().y() - 2.5 * u2, 5 * u2, 5 * u2);
        if (menu.contains(position)) {
            // The menu's content is made by a callback, which may find the list gone and then
            // returns no widget.
            if (_host)
                _host->openMenu(menu,
                                [list = _list, jump = _jump,
                                 host = _host](const PopoverMenuContentBuilderParams &params) -> QWidget * {
                                    return list ? MinersListDialogs::current().groupJumpMenu(
                                                      *list, jump, params,
                                                      UiThemedWidget::themeAt(host->dialogContext()))
                                                : nullptr;
                                });
            return;
        }
        const QRectF checkbox(inner.left(), inner.center().y() - 3.5 * u2, 7 * u2, 7 * u2);
        bool select;
        if (checkbox.contains(position)) {
            // The state is an optional, and an empty one also differs from true. So a group
            // without a clear "all selected" gets selected as a whole, and only a fully selected
            // one is cleared.
            select = groupCheckState(*_list, _group) != true;
        } else {
            // Here the first device decides: if it is selected the group is deselected, otherwise
            // selected. The test for an empty group has to come first, because front() needs an
            // element.
            select = _group.ips.empty() || !_list->isSelected(_group.ips.front());
        }
        // Shift is taken out of the modifiers before the list sees them; the others pass through.
        _list->changeMinersGroupSelectionStates(_group.ips, select, modifiers & ~Qt::ShiftModifier);
    }

private:
    // One figure at the right of the header: the number in its own colour, the rest in the
    // secondary one, both centred in a box of the given width.
    struct Total {
        QString number;
        QString rest;
        QColor color;
        double width;
    };

    // Computed anew at each paint from the copied summary. Counts that the summary lacks show as
    // 0.
    std::vector<Total> totals(const UiTheme &theme) const
    {
        const double u2 = theme.size().u2();
        const auto &scheme = theme.colorScheme();
        const DevicesSummary &summary = _group.summary;
        const GroupTotalFigure hashrate = groupHashrate(summary);
        const GroupTotalFigure power = groupPower(summary);
        // Has to be the font that paint uses for the totals, since the width of the power's box is
        // measured with it.
        const QFont small = painted_text::font(theme, theme.textStyles().caption10());
        // Widths in fixed multiples of u2 make the figures stand in columns from one group's
        // header to the next. With u2 at 4 the power's box is at least 40; a text 55 wide makes it
        // 55 + 4 = 59.
        return {
            {QString::number(summary.errorDevices.value_or(0)),
             QLatin1Char(' ') + i18n::tr(QStringLiteral("network_groups.errors")), scheme.error().main,
             14 * u2},
            {QString::number(summary.offlineCount.value_or(0)),
             QLatin1Char(' ') + i18n::tr(QStringLiteral("network_groups.offline")), scheme.text().secondary(),
             14 * u2},
            {hashrate.number, QLatin1Char(' ') + hashrate.unit, scheme.accent().main, 12 * u2},
            // Wider than its 10 u2 only for a power that names how many devices it sums.
            {power.number, QLatin1Char(' ') + power.unit, scheme.text().primary(),
             std::max(10 * u2,
                      painted_text::width(small, power.number + QLatin1Char(' ') + power.unit) + u2)},
        };
    }

    QPointer<MinerListController> _list;
    MinersGroup _group;
    QString _label;
    bool _compact;
    // Not owned, and may be null: click then opens no menu.
    MinerListCellHost *_host;
    std::function<void(const MinersGroup &)> _jump;
    std::optional<F> _field;
};

} // namespace

// The space before the unit is part of the text for watts and fan speed, and left out for degrees
// and percent. Fields without a unit give nullopt.
std::optional<QString> fieldUnits(F field)
{
    switch (field) {
    case F::power:
        return QStringLiteral(" W");
    case F::chipTemp:
    case F::boardTemp:
        return degrees;
    case F::fanSpeed:
        return QStringLiteral(" RPM");
    case F::hotelFeePercent:
        return QStringLiteral("%");
    default:
        return std::nullopt;
    }
}

// The text under a value in a normal row. nullopt means no label at all, which happens for a pool
// slot that has a url. Cases that break off end at the field's short name.
std::optional<QString> fieldLabel(F field, const Miner &miner)
{
    switch (field) {
    case F::minerPreset:
        return joined({F::minerPreset, F::currentPreset, F::minPreset, F::topPreset});
    case F::fanSpeed:
        if (miner.cooling && miner.cooling->coolingMode)
            return fanLabel(*miner.cooling->coolingMode);
        break;
    case F::hotelFeeUrl:
        if (!miner.hotelFee)
            return minerFieldColumnName(F::hotelFeeUrl);
        // A worker "w1" with 2 percent gives "w1 (2%) - " followed by the translated word for
        // enabled.
        return miner.hotelFee->worker + QStringLiteral(" (") + QString::number(miner.hotelFee->percent) +
               QStringLiteral("%) - ") + i18n::tr(QStringLiteral("common.enabled"));
    case F::pool1url:
    case F::pool2url:
    case F::pool3url: {
        // A slot the device reports empty shows "--" and the title, like a missing one.
        const int slot = *poolSlot(field);
        // The order matters: the pools have to exist and hold the slot before its url may be read.
        if (miner.pools && slot < int(miner.pools->size()) && !(*miner.pools)[slot].url.isEmpty())
            return std::nullopt;
        break;
    }
    case F::hashrate:
        // The comparison is with an optional: a device that has not told its fee state is not
        // equal to false and goes on to the ordinary label.
        if (miner.devFeeOnline == false)
            return hashrateFeeOffLabel();
        if (miner.devFeePercent)
            return trMinerFieldShort(field) + QStringLiteral(" - ") + oneDecimal(*miner.devFeePercent) +
                   QStringLiteral("%");
        break;
    default:
        break;
    }
    return trMinerFieldShort(field);
}

namespace {

// The labels a column can show under its values, the longest variants of the changing ones.
QStringList columnLabels(F field)
{
    // These are built without a device, so they cover wordings known beforehand. A new label in
    // fieldLabel needs its counterpart here, or the column may be too narrow for it.
    switch (field) {
    case F::minerPreset:
        return {joined({F::minerPreset, F::currentPreset, F::minPreset, F::topPreset})};
    case F::fanSpeed: {
        QStringList labels;
        // The mode varies from device to device, so every mode's label is measured and the widest
        // counts.
        for (const auto &[mode, name] : EnumNames<CoolingModeEnum>::table)
            labels << fanLabel(mode);
        return labels;
    }
    case F::hotelFeeUrl:
        return {minerFieldColumnName(field)};
    case F::hashrate:
        return {hashrateFeeOffLabel()};
    default:
        return {trMinerFieldShort(field)};
    }
}

// The widest of three things: the width miner_texts gives for the field's values, each possible
// label with its icon, and the title of the compact view.
double measuredColumnWidth(F field, const UiTheme &theme)
{
    double width = miner_texts::columnWidth(field, theme);
    AppListItemDescription normal{.size = AppValueGroupSizeEnum::small};
    // The preset column has no icon in normalDescriptions either, so none is counted here.
    if (field != F::minerPreset)
        normal.icon = MinersListIcons::fieldIcon(field);
    for (const QString &label : columnLabels(field)) {
        normal.label = label;
        width = std::max(width, AppValueGroupPainter::width(theme, normal, {}));
    }
    // The compact title stands where a value would, after its icon (compactTitles).
    const double valueStart = AppValueGroupPainter::layout(theme, {}, {}, QRectF(0, 0, 1e4, 1)).value.left();
    const QFont title = painted_text::font(theme, theme.textStyles().bold12());
    // The 4 u2 are the room compactTitles leaves for the icon before the title. Rounded up, so
    // that a fraction does not cut off the last letter.
    return std::max(width, std::ceil(valueStart + 4 * theme.size().u2() +
                                     painted_text::width(title, minerFieldColumnName(field))));
}

} // namespace

double columnWidth(F field, const UiTheme &theme)
{
    // Rows ask for their widths over and over: measured once per language, scale and field.
    using Key = std::tuple<QString, double, F>;
    // Has no lock, so it must be used from one thread. Entries stay for the life of the program,
    // and the key has to name whatever the measuring depends on: a new influence left out of it
    // would bring back old widths.
    static std::map<Key, double> measured;
    Key key{Translator::instance().language(), theme.size().scale(), field};
    if (const auto found = measured.find(key); found != measured.end())
        return found->second;
    return measured.emplace(std::move(key), measuredColumnWidth(field, theme)).first->second;
}

// nullopt means the cell has no tooltip, either because the field never has one or because the
// device did not report the data.
std::optional<QString> fieldTooltip(F field, const Miner &miner)
{
    switch (field) {
    case F::firmware:
        return miner_texts::fieldText(miner, field);
    case F::chainStatus: {
        if (!miner.chainState)
            return std::nullopt;
        QStringList names;
        for (ChainStateEnum state : *miner.chainState) {
            QString name = QString::fromLatin1(enumName(state));
            // Only the first letter is raised, so "abc" shows as "Abc". Indexing needs a name that
            // is not empty.
            name[0] = name[0].toUpper();
            names << name;
        }
        return names.join(QStringLiteral(", "));
    }
    case F::chainSerials:
    case F::chainModels:
        // The cell's comma-separated text is put on separate lines: "a, b" becomes two.
        return miner_texts::fieldText(miner, field).split(QStringLiteral(", ")).join(QLatin1Char('\n'));
    case F::hashrate:
        // Three states: not reported gives no tooltip, online names the percentage, with "3" when
        // the device gave none, and offline uses the fixed 10.
        if (!miner.devFeeOnline)
            return std::nullopt;
        if (*miner.devFeeOnline)
            return i18n::trArgs(
                QStringLiteral("miners_list.dev_fee_online"),
                {miner.devFeePercent ? oneDecimal(*miner.devFeePercent) : QStringLiteral("3")});
        return i18n::trArgs(QStringLiteral("miners_list.dev_fee_offline"), {QStringLiteral("10")});
    case F::chipTemp:
    case F::boardTemp: {
        const TempRangeDto *range = tempRange(field, miner);
        if (!range || range->plates.empty())
            return std::nullopt;
        QStringList lines;
        // One line for each plate. The cell's overall range is not repeated.
        for (const TempRangeDto &plate : range->plates)
            lines << plate.toString() + degrees;
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return std::nullopt;
    }
}

// The columns of a row in their order, hidden ones left out. The same result should go to the rows
// and to compactTitles, or titles and cells would not stand in line.
std::vector<F> rowFields(const MinerListController &list, MinerListViewTypeEnum type)
{
    ColumnList items;
    // The compact view takes the address column from the header configuration and puts it before
    // the list's own columns. The visibility test below applies to it as well.
    if (type == MinerListViewTypeEnum::compact)
        for (const ColumnConfigurationItem &item : UiDialogConstants::currentOrDefaults()
                                                       .columnsConfiguration()
                                                       .viewConfiguration()
                                                       .getHeaderConfig())
            if (item.column == F::ip)
                items.push_back(item);
    items.insert(items.end(), list.columns().begin(), list.columns().end());
    std::vector<F> fields;
    for (const ColumnConfigurationItem &item : items)
        if (item.isVisible)
            fields.push_back(item.column);
    return fields;
}

namespace {

// What normal and compact cells have in common; the callers add the colours, and for normal rows
// the label and icon. The row must have a record, since it is dereferenced unchecked.
AppListItemDescription baseDescription(const UiTheme &theme, const std::shared_ptr<MinerController> &row,
                                       F field, bool compact)
{
    const Miner &miner = *row->miner();
    AppListItemDescription description;
    description.value = miner_texts::fieldText(miner, field);
    description.valueUnits = fieldUnits(field);
    description.tooltip = fieldTooltip(field, miner);
    // compactTitles asks for the same width, which keeps each title above its column.
    description.fixedWidth = columnWidth(field, theme);
    description.size = AppValueGroupSizeEnum::small;
    description.onTap = cellTap(field, row);
    description.valuePainter = miner_list_cells::valuePainter(field, row, theme, compact);
    return description;
}

} // namespace

std::vector<AppListItemDescription> normalDescriptions(const UiTheme &theme,
                                                       const std::shared_ptr<MinerController> &row,
                                                       const std::vector<F> &fields)
{
    const Miner &miner = *row->miner();
    // False only when the device said so; an unknown fee state is not shown as an error.
    const bool feeOffline = miner.devFeeOnline == false;
    std::vector<AppListItemDescription> descriptions;
    descriptions.reserve(fields.size());
    for (F field : fields) {
        AppListItemDescription description = baseDescription(theme, row, field, false);
        description.label = fieldLabel(field, miner);
        if (field != F::minerPreset)
            description.icon = MinersListIcons::fieldIcon(field);
        description.valueColor = row->getPrimaryTextColor(theme);
        // In a normal row the label carries the warning, because it is the label that names the
        // reduced fee. Compact cells have no label, so there the value turns to the error colour.
        description.descriptionColor = field == F::hashrate && feeOffline ? theme.colorScheme().error().main
                                                                          : row->getSecondaryTextColor(theme);
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

std::vector<AppListItemDescription> compactDescriptions(const UiTheme &theme,
                                                        const std::shared_ptr<MinerController> &row,
                                                        const std::vector<F> &fields)
{
    const bool feeOffline = row->miner()->devFeeOnline == false;
    std::vector<AppListItemDescription> descriptions;
    descriptions.reserve(fields.size());
    for (F field : fields) {
        AppListItemDescription description = baseDescription(theme, row, field, true);
        description.valueColor = field == F::hashrate && feeOffline ? theme.colorScheme().error().main
                                                                    : row->getPrimaryTextColor(theme);
        description.descriptionColor = row->getSecondaryTextColor(theme);
        descriptions.push_back(std::move(description));
    }
    return descriptions;
}

// The title row of the compact view, made of cells like the rows below it. A plain click on a
// title sorts, while a cell needs Alt for that.
std::vector<AppListItemDescription> compactTitles(const UiTheme &theme, MinerListController &list,
                                                  const std::vector<F> &fields)
{
    std::vector<AppListItemDescription> titles;
    const QPointer<MinerListController> guard(&list);
    // A plain pointer, used whenever a title is painted: the theme has to outlive these
    // descriptions, which must be rebuilt when it is replaced.
    const UiTheme *t = &theme;
    for (F field : fields) {
        AppListItemDescription title;
        title.fixedWidth = columnWidth(field, theme);
        title.size = AppValueGroupSizeEnum::small;
        title.onTap = [guard, field] {
            if (guard)
                miner_list_cells::toggleSorting(*guard, field);
        };
        title.valuePainter = [t, field](QPainter &painter, const QRectF &rect, bool hovered) {
            const double u2 = t->size().u2();
            const QColor color = hovered ? t->colorScheme().accent().main : t->colorScheme().text().regular();
            // The title stands in the middle of the cell, where the value would be.
            const QRectF line(rect.left(), rect.center().y() - 2 * u2, rect.width(), 4 * u2);
            UiIcon::paint(painter, QRectF(line.left(), line.center().y() - 1.5 * u2, 3 * u2, 3 * u2),
                          MinersListIcons::fieldIcon(field), color);
            // The 4 u2 before the text hold the icon of 3 u2 and a gap of 1 u2;
            // measuredColumnWidth counts on the same figure.
            painted_text::draw(painter, line.adjusted(4 * u2, 0, 0, 0), minerFieldColumnName(field),
                               painted_text::font(*t, t->textStyles().bold12()), color);
        };
        titles.push_back(std::move(title));
    }
    return titles;
}

AppRowContainer normalContainer(const UiTheme &theme, const std::shared_ptr<MinerController> &row)
{
    const double u1 = theme.size().u1(), u2 = theme.size().u2();
    AppRowContainer container = rowContainer(row);
    // The box is 9 u2 high, and u1 above and below it separates neighbouring rows. With u1 at 2
    // and u2 at 4 the row is 36 + 4 = 40 high, and the paint below insets the box by the same u1.
    container.height = 9 * u2 + 2 * u1;
    container.padding = QMarginsF(2 * u2, u1, 2 * u2, u1);
    // The colours are captured by value, so painting does not need the controller; a selected or
    // otherwise changed row needs a new container.
    container.paint = [background = row->getBackgroundColor(theme), border = row->getBorderColor(theme),
                       u1](QPainter &painter, const QRectF &rect, const AppRowState &) {
        paintBox(painter, rect.adjusted(0, u1, 0, -u1), 2 * u1, background, border);
    };
    return container;
}

AppRowContainer compactContainer(const UiTheme &theme, const std::shared_ptr<MinerController> &row)
{
    const double u2 = theme.size().u2();
    AppRowContainer container = rowContainer(row);
    container.height = 7 * u2;
    container.padding = QMarginsF(2 * u2, 0, 2 * u2, 0);
    // The row being cloned from gets a border all round in place of the separating line at its
    // bottom.
    const bool source = row->isCloningSource();
    container.paint = [background = row->getBackgroundColor(theme), border = row->getBorderColor(theme),
                       line = theme.colorScheme().lines().line1,
                       source](QPainter &painter, const QRectF &rect, const AppRowState &) {
        painter.fillRect(rect, background);
        if (source)
            paintBox(painter, rect, 0, Qt::transparent, border);
        else
            painter.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), line);
    };
    return container;
}

AppRowContainer compactTitleContainer(const UiTheme &theme)
{
    AppRowContainer container;
    container.height = 6 * theme.size().u2();
    container.padding = QMarginsF(2 * theme.size().u2(), 0, 2 * theme.size().u2(), 0);
    container.paint = [line = theme.colorScheme().lines().line1](QPainter &painter, const QRectF &rect,
                                                                 const AppRowState &) {
        // Drawn from 0 across the whole painted surface, not just the row's rectangle, so the line
        // also runs past the last column.
        painter.fillRect(QRectF(0, rect.bottom() - 1, painter.device()->width(), 1), line);
    };
    return container;
}

// Works out a tile's colours and text beforehand, so that tilePicture can tell pictures apart by
// their look alone.
TileLook tileLook(const OverviewTileStyle &style, const Miner &miner, bool selected, bool hovered)
{
    const auto &colors = style.tags[std::size_t(overviewTileTag(style.mode, miner))][selected ? 1 : 0];
    TileLook look;
    look.background = colors.background;
    // Hovering changes nothing but the border's colour, so a tile whose tag has no border looks
    // the same under the mouse.
    if (colors.border)
        look.border = hovered ? colors.foreground : *colors.border;
    // Only the hashrate view marks a fee that is off; in the other views the tag's colour stays.
    look.text = style.mode == MinerListOverviewModeEnum::hashrate && miner.devFeeOnline == false
                    ? style.feeOffText
                    : colors.foreground;
    look.label = overviewTileText(style.mode, miner);
    return look;
}

namespace {

// A tile as a picture, kept per look and size: an overview shows thousands of tiles a frame,
// and their looks repeat (a few states, a few hundred labels). The pictures a frame uses stay
// through any number of turnovers; only those no frame has used since the last one go.
const QPixmap &tilePicture(const TileLook &look, QSizeF size, const OverviewTileStyle &style, double ratio)
{
    // Everything that affects the picture. Selection and hover are missing because they are
    // already contained in the colours.
    struct Key {
        QString label;
        QRgb background, text, border;
        bool bordered;
        int width, height;
        QFont font;
        double radius, ratio;
        bool operator==(const Key &) const = default;
    };
    // Leaving out fields is allowed, since equal keys still give equal hashes and the comparison
    // looks at all of them. It costs at most a few more comparisons.
    struct Hash {
        // Not the font: its hash goes through every one of its settings, and the tiles of a
        // view share one font (compared by its shared data first).
        size_t operator()(const Key &key) const
        {
            return qHashMulti(0, key.label, key.background, key.text, key.border, key.width, key.ratio);
        }
    };
    static UiRecentCache<Key, QPixmap, Hash> pictures(4096);
    // Rounded to whole units, so tiles whose sizes differ by a fraction share one picture: 23.6
    // and 24.4 are both 24.
    const int width = int(std::lround(size.width())), height = int(std::lround(size.height()));
    // A missing border is stored as colour 0, which a fully transparent border would also give;
    // the separate flag keeps the two apart.
    Key key{look.label,
            look.background.rgba(),
            look.text.rgba(),
            look.border ? look.border->rgba() : 0,
            look.border.has_value(),
            width,
            height,
            style.font,
            style.radius,
            ratio};
    return pictures.get(std::move(key), [&] {
        // The size in real pixels: 25 at a ratio of 1.25 is 31.25 and becomes 32. With the ratio
        // set on the picture, the painting below goes on in the tile's own units.
        QPixmap picture(QSize(int(std::ceil(width * ratio)), int(std::ceil(height * ratio))));
        picture.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and the rounded box leaves the corners untouched.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        const QRectF rect(0, 0, width, height);
        paintBox(painter, rect, style.radius, look.background, look.border);
        // The text shrinks to fit its tile.
        QFont fitted = style.font;
        const double textWidth = painted_text::width(style.font, look.label);
        const double room = rect.width() - 2;
        // Scaled by the share that fits: a text 40 wide in a tile of 34 has a room of 32, so 10
        // points become 8. The lower bound of 1 keeps the size valid for the font.
        if (textWidth > room && textWidth > 0)
            fitted.setPointSizeF(std::max(1.0, fitted.pointSizeF() * room / textWidth));
        painted_text::draw(painter, rect, look.label, fitted, look.text, Qt::AlignHCenter);
        // Painting has to end before the pixmap is handed over, and the painter would otherwise
        // live until after the return.
        painter.end();
        return picture;
    });
}

} // namespace

// Gathers what the tiles of a view share, so theme colours are looked up once for each tag and not
// for each tile. It belongs to one theme, mode and size, and has to be made again when one of them
// changes.
std::shared_ptr<const OverviewTileStyle>
overviewTileStyle(const UiTheme &theme, MinerListOverviewModeEnum mode, MinerListOverviewSizeEnum size)
{
    const double fontSize = size == MinerListOverviewSizeEnum::small    ? 8
                            : size == MinerListOverviewSizeEnum::medium ? 10
                                                                        : 12;
    // Filled by position, so the order has to follow the fields of OverviewTileStyle. The tags
    // stay empty here and are set by the loop below.
    auto style = std::make_shared<OverviewTileStyle>(OverviewTileStyle{
        mode,
        overviewCellSize(size, theme),
        theme.size().u1(),
        painted_text::font(theme, theme.textStyles().bold12().merge({.fontSize = fontSize})),
        {},
        theme.colorScheme().error().main});
    // tileLook reads this table with the same two indexes, the tag's numeric value and then 1 for
    // selected.
    for (const auto &[type, name] : EnumNames<TagTypeEnum>::table)
        for (const bool selected : {false, true}) {
            // Selection is shown by the tag's dark variant, whatever the brightness of the theme
            // itself.
            const TagThemeEnum tagTheme = selected ? TagThemeEnum::dark : TagThemeEnum::light;
            const auto border = getBorderSideProperty(type, theme, tagTheme);
            style->tags[std::size_t(type)][selected ? 1 : 0] = {
                getBackgroundColorProperty(type, theme, tagTheme)({}),
                getForegroundColorProperty(type, theme, tagTheme),
                border ? std::optional(border->color) : std::nullopt};
        }
    return style;
}

AppRowContainer overviewContainer(MinerListController &list, const std::shared_ptr<Miner> &record,
                                  const std::shared_ptr<const OverviewTileStyle> &style)
{
    // What the tile's click and paint share, in one piece: each of the thousands of tiles a
    // frame paints makes it once.
    struct Tile {
        QPointer<MinerListController> list;
        std::shared_ptr<Miner> record;
        std::shared_ptr<const OverviewTileStyle> style;
        bool selected;
    };
    // The selection is read once, here: a tile selected later needs a new container to show it.
    const auto tile = std::make_shared<const Tile>(Tile{&list, record, style, list.isSelected(record->ip())});
    AppRowContainer container;
    container.height = style->cellSize;
    container.onClick = [tile](Qt::KeyboardModifiers modifiers) {
        // The row's controller is looked up only at the click; painting manages with the record.
        // The list may be gone by then, or have no row for this record.
        if (const auto row = tile->list ? tile->list->row(tile->record) : nullptr; row && !row->isDisposed())
            row->handleMinerClick(modifiers);
    };
    // Hover and pixel ratio come with each paint, so hovering just picks another picture and needs
    // no new container.
    container.paint = [tile](QPainter &painter, const QRectF &rect, const AppRowState &state) {
        painter.drawPixmap(rect.topLeft(),
                           tilePicture(tileLook(*tile->style, *tile->record, tile->selected, state.hovered),
                                       rect.size(), *tile->style, state.pixelRatio));
    };
    return container;
}

// The values the group stands for, joined in the order of the grouping: two fields with the texts
// A and B give "A, B". They are read from the group's first device, so there is no label for an
// empty group or when that device is not in the model.
std::optional<QString> groupLabel(const MinerListController &list, const MinersGroup &group)
{
    const auto grouping = list.grouping();
    if (grouping.empty() || group.ips.empty())
        return std::nullopt;
    const auto first = list.model().value(group.ips.front());
    if (!first)
        return std::nullopt;
    QStringList texts;
    for (const auto &[field, direction] : grouping)
        texts << miner_texts::fieldText(*first, field);
    return texts.join(QStringLiteral(", "));
}

std::optional<bool> groupCheckState(const MinerListController &list, const MinersGroup &group)
{
    // Addresses whose device is no longer in the model are skipped, so a vanished device that
    // cannot be selected does not hold back the group's state. Both steps are lazy views and copy
    // nothing.
    return miner_list_cells::checkState(
        group.ips | std::views::filter([&list](const DeviceIpAddress &address) {
            return list.model().contains(address);
        }) |
        std::views::transform([&list](const DeviceIpAddress &address) { return list.isSelected(address); }));
}

std::shared_ptr<AppRowsGroupHeader> groupHeader(MinerListController &list, const MinersGroup &group,
                                                bool compact, MinerListCellHost *host,
                                                std::function<void(const MinersGroup &)> jump)
{
    const auto label = groupLabel(list, group);
    // No label means there is nothing to head: the caller gets null and has to expect it.
    if (!label)
        return nullptr;
    return std::make_shared<GroupHeader>(list, group, *label, compact, host, std::move(jump));
}

} // namespace miner_list_rows

// The one place that ties fields to icons, used by cells, compact titles, group headers and the
// measuring of columns. Related fields share a picture, such as the chip temperatures of single
// boards and the workers of all pools.
UiIconGlyph MinersListIcons::fieldIcon(MinerFieldEnum field)
{
    using F = MinerFieldEnum;
    switch (field) {
    case F::ip:
        return address;
    case F::mac:
        return mac;
    case F::range:
        return range;
    case F::hasPics:
    case F::lockState:
        return lock;
    case F::model:
        return model;
    case F::serial:
        return serial;
    case F::hashrate:
        return hashrate;
    case F::instantHashrate:
        return instantHashrate;
    case F::hashrateDelta:
        return hashrateDelta;
    case F::power:
        return power;
    case F::chipTemp:
    case F::chipTempBoard1:
    case F::chipTempBoard2:
    case F::chipTempBoard3:
    case F::chipTempBoard4:
        return chipTemp;
    case F::boardTemp:
    case F::boardTempBoard1:
    case F::boardTempBoard2:
    case F::boardTempBoard3:
    case F::boardTempBoard4:
        return boardTemp;
    case F::fanSpeed:
    case F::coolingMode:
        return fans;
    case F::minerPreset:
        return minerPreset;
    case F::currentPreset:
    case F::minPreset:
    case F::topPreset:
        return preset;
    case F::firmware:
        return firmware;
    case F::firmwareBuildName:
        return buildName;
    case F::firmwareBuildDate:
        return buildDate;
    case F::platform:
        return platform;
    case F::installType:
        return installType;
    case F::uptime:
        return uptime;
    case F::chainStatus:
        return chains;
    case F::chainSerials:
        return chainSerials;
    case F::chainModels:
        return chainModels;
    case F::psuModel:
        return psuModel;
    case F::psuSerial:
        return psuSerial;
    case F::minerStatus:
        return state;
    case F::pool1url:
    case F::pool2url:
    case F::pool3url:
        return poolUrl;
    case F::pool1worker:
    case F::pool2worker:
    case F::pool3worker:
    case F::hotelFeeWorker:
    case F::poolAccount:
    case F::poolWorker:
        return worker;
    case F::hotelFeeEnabled:
        return hotelFee;
    case F::hotelFeeUrl:
        return hotelFeeUrl;
    case F::hotelFeePercent:
        return percent;
    case F::defFeeOnline:
        return devFee;
    }
    // For values the switch does not name. It has no default case, so a compiler that checks enum
    // switches can point out a newly added field.
    return state;
}
