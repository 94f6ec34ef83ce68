#pragma once

#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/rows_list/app_row_cell.h"

#include <functional>

// The card of a network group as a row of the groups list: the frame with its checkbox, drag
// handle and progress line, the title cell, five value cells of the last statistics and the
// footer with the scan status, the open button and the menu button.
namespace network_group_builders {

// Where the parts of a card lie in its row.
struct CardGeometry {
    QRectF card;
    QRectF checkbox;
    QRectF handle;
    QRectF progress;
};
CardGeometry cardGeometry(const UiTheme &theme, const QRectF &row);
// Where the parts of a card's footer lie in the footer cell at `footerCell`.
struct FooterGeometry {
    QRectF autoscan;
    QRectF status;
    QRectF open;
    QRectF menu;
};
FooterGeometry footerGeometry(const UiTheme &theme, const QRectF &footerCell);
// The group's title (with its arrow) in the header cell at `headerCell`: a tap on it opens
// the group.
QRectF titleRect(const UiTheme &theme, const QRectF &headerCell, const NetworkGroupController &group);
// The arrow after the title, which fades in while the pointer is over the title.
void paintTitleArrow(QPainter &painter, const UiTheme &theme, const QRectF &headerCell,
                     const NetworkGroupController &group, double opacity);

// The flex factors of the progress line's filled and empty parts for progress p.
std::pair<int, int> progressFlex(double p);
// The card looks dimmed: never scanned, or offline at the last scan.
bool dimmed(const NetworkGroupController &group);

// Opens the card's menu under `anchor` (in the list's viewport).
using MenuOpener = std::function<void(NetworkGroupController &group, const QRectF &anchor)>;

AppRowContainer networkGroupContainerBuilder(const UiTheme &theme, NetworkGroupController &group, int index);
std::shared_ptr<AppRowCell> networkGroupHeaderBuilder(const UiTheme &theme, NetworkGroupController &group);
std::vector<AppListItemDescription> appListItemDescriptions(const UiTheme &theme,
                                                            NetworkGroupController &group);
std::shared_ptr<AppRowCell> networkGroupFooterBuilder(const UiTheme &theme, NetworkGroupController &group,
                                                      MenuOpener openMenu);
// The spacer between a card's title and its values: 7 % of the window's width and a divider.
std::shared_ptr<AppRowCell> networkGroupSpacer(std::function<double()> windowWidth);

} // namespace network_group_builders
