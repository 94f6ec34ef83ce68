#pragma once

#include "app_dto/ui_dialog_constants/miner_list_view_enums.h"
#include "screens/common/rows_list/app_rows_list_view.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"

#include <QFont>
#include <array>
#include <memory>

class Miner;
class MinerController;
class MinerListController;
struct MinersGroup;

// How each view type builds the device rows: their frames, header, value and footer cells,
// the compact view's title row, the overview's tiles, and the headers of the groups.
namespace miner_list_rows {

// The label under a value in the normal view, or none.
std::optional<QString> fieldLabel(MinerFieldEnum field, const Miner &miner);
// The tooltip of a value cell, or none.
std::optional<QString> fieldTooltip(MinerFieldEnum field, const Miner &miner);
// The units after a value's text, or none.
std::optional<QString> fieldUnits(MinerFieldEnum field);

// The width of a field's column: the field's own, or more where one of its labels (the normal
// view's under the value, the compact view's title) needs it in the current language and scale.
double columnWidth(MinerFieldEnum field, const UiTheme &theme);

// The fields whose cells a row shows in the view type (the compact view starts with the
// address when the header's address is visible).
std::vector<MinerFieldEnum> rowFields(const MinerListController &list, MinerListViewTypeEnum type);

std::vector<AppListItemDescription> normalDescriptions(const UiTheme &theme,
                                                       const std::shared_ptr<MinerController> &row,
                                                       const std::vector<MinerFieldEnum> &fields);
std::vector<AppListItemDescription> compactDescriptions(const UiTheme &theme,
                                                        const std::shared_ptr<MinerController> &row,
                                                        const std::vector<MinerFieldEnum> &fields);
std::vector<AppListItemDescription> compactTitles(const UiTheme &theme, MinerListController &list,
                                                  const std::vector<MinerFieldEnum> &fields);

AppRowContainer normalContainer(const UiTheme &theme, const std::shared_ptr<MinerController> &row);
AppRowContainer compactContainer(const UiTheme &theme, const std::shared_ptr<MinerController> &row);
AppRowContainer compactTitleContainer(const UiTheme &theme);

// What every tile of an overview shares, the theme's colours of its tags included: made once
// per view, not per tile and paint.
struct OverviewTileStyle {
    // A tag's colours on a tile: selected tiles show it solid, the others tinted and outlined.
    struct TagColors {
        QColor background;
        QColor foreground;
        std::optional<QColor> border;
    };

    MinerListOverviewModeEnum mode;
    double cellSize;
    double radius;
    QFont font;
    std::array<std::array<TagColors, 2>, EnumNames<TagTypeEnum>::table.size()> tags; // by type, then selected
    QColor feeOffText;
};
std::shared_ptr<const OverviewTileStyle>
overviewTileStyle(const UiTheme &theme, MinerListOverviewModeEnum mode, MinerListOverviewSizeEnum size);
// The frame of a device's overview tile, made from its record alone: the tile holds no row
// object; a click asks the list for the device's row.
AppRowContainer overviewContainer(MinerListController &list, const std::shared_ptr<Miner> &record,
                                  const std::shared_ptr<const OverviewTileStyle> &style);

// The look of an overview tile.
struct TileLook {
    QColor background;
    std::optional<QColor> border;
    QColor text;
    QString label;
};
TileLook tileLook(const OverviewTileStyle &style, const Miner &miner, bool selected, bool hovered);

// The header of a group of rows: selection checkbox or field icon, the grouping field and
// value, the group's count and totals, and the jump-to-group menu.
std::shared_ptr<AppRowsGroupHeader> groupHeader(MinerListController &list, const MinersGroup &group,
                                                bool compact, MinerListCellHost *host,
                                                std::function<void(const MinersGroup &)> jump);
// The label of a group: the grouping field's text of its first row; none without a grouping
// or a first row.
std::optional<QString> groupLabel(const MinerListController &list, const MinersGroup &group);
// The selection of a group's rows: all (true), none (false) or mixed (none).
std::optional<bool> groupCheckState(const MinerListController &list, const MinersGroup &group);

} // namespace miner_list_rows
