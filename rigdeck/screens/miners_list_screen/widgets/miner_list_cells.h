#pragma once

#include "dto/miner/common/miner_state_enum.h"
#include "models/miner/miner_field_enum.h"
#include "repository/device_family.h"
#include "screens/common/rows_list/app_row_cell.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "ui_components/tag/tag_enums.h"

#include <memory>
#include <optional>
#include <ranges>

class MinerController;
class MinerListController;
class MinerFields;
struct ChainStateEnumTag;

// The painted cells of a device row of the normal and compact views and of the compact view's
// title row: the checkbox with the model and the address, the tags and state of the footer, and
// the special value views of the chain, firmware, fan, preset, hosting fee and pool columns.
// Each reads its row's current record when it is built; a row is built again whenever its
// controller notifies, so a cell holds its row only while it is painted or clicked.
namespace miner_list_cells {

// The tag of a device state (none: an info tag reading "--").
struct StateTag {
    TagTypeEnum type;
    bool pulses;
    bool overridesBackground;
};
StateTag stateTag(std::optional<MinerStateEnum> state);

// The check state of a checkbox over rows, given as their selected flags: true when every row
// is selected, false when none is (or there is none), none when they differ.
template <std::ranges::input_range Flags>
std::optional<bool> checkState(Flags &&selectedFlags)
{
    std::optional<bool> reference;
    for (const bool selected : selectedFlags) {
        if (!reference)
            reference = selected;
        else if (selected != *reference)
            return std::nullopt;
    }
    return reference.value_or(false);
}
UiIconGlyph stateIcon(std::optional<MinerStateEnum> state);

// How far a pulse has faded (1 solid … `low`) `elapsed` after it started: still for `delay`,
// then towards `low` and back over `period` each way, again and again.
double pulse(std::chrono::milliseconds elapsed, std::chrono::milliseconds delay,
             std::chrono::milliseconds period, double low);
// The locate light's blink: fades in over 300 ms, stays 400 ms, fades out over 300 ms.
double blink(std::chrono::milliseconds elapsed);

// "Antminer S19#Stock#Hydro": the text "Antminer S19" and the tags "Stock", "Hydro".
std::pair<QString, QStringList> splitModel(const std::optional<QString> &model);
// The colour of the firmware's dot for the family's badge: success for a release, warning for
// a candidate, error for a development build, the information tint where the family tells none.
QColor firmwareDot(const UiTheme &theme, FirmwareBadge badge);
// The firmware text, as the device's family writes it (DeviceFamily::firmwareText): the version,
// or "--" without one, unless the family says otherwise.
QString firmwareText(const MinerFields &miner);
QString presetText(const MinerFields &miner);

// Sorts the list by the field: ascending unless it is sorted ascending by it already.
void toggleSorting(MinerListController &list, MinerFieldEnum field);

// Whether something in the row moves now: a pulsing state, an animated chain, the locate
// light.
bool isAnimating(const MinerFields &miner);

std::shared_ptr<AppRowCell> standardHeader(std::shared_ptr<MinerController> row, MinerListCellHost *host);
std::shared_ptr<AppRowCell> compactHeader(std::shared_ptr<MinerController> row, MinerListCellHost *host);
std::shared_ptr<AppRowCell> compactTitleHeader(MinerListController &list);
std::shared_ptr<AppRowCell> titleFooter();
std::shared_ptr<AppRowCell> footer(std::shared_ptr<MinerController> row, MinerListCellHost *host);

// The painted view of a value cell in place of its text, or none for a plain text.
std::function<void(QPainter &, const QRectF &, bool)>
valuePainter(MinerFieldEnum field, const std::shared_ptr<MinerController> &row, const UiTheme &theme,
             bool compact);

} // namespace miner_list_cells
