/*
 * Holds an ordered column list, reads and writes it as JSON, selects parts of it for the device
 * list and applies edits. Selections copy matching items out of the model in their configured
 * order. Edits work on a copy and hand the finished list to updateModel(). The table of field
 * groups links viewList(), which hides the trailing fields of a group, with onViewReorder(), which
 * puts them back.
 */
#include "app_dto/ui_dialog_constants/device_columns_configuration.h"

#include <algorithm>
#include <stdexcept>

namespace {

using F = MinerFieldEnum;

// The fields whose columns the list shows as one, each led by its first field.
const std::vector<std::vector<MinerFieldEnum>> &columnGroups()
{
    // The first field of a group is its leader, so the order inside a group matters. No group may
    // be empty, because the code reads front() and begin() + 1.
    static const std::vector<std::vector<MinerFieldEnum>> groups = {
        {F::minerPreset, F::currentPreset, F::minPreset, F::topPreset},
        {F::pool1url, F::pool1worker},
        {F::pool2url, F::pool2worker},
        {F::pool3url, F::pool3worker},
        {F::hotelFeeUrl, F::hotelFeeEnabled, F::hotelFeeWorker, F::hotelFeePercent},
    };
    return groups;
}

// The search starts one past the leader, so pool1worker gives true, while pool1url and fields
// outside the groups give false.
bool isTrailingGroupField(MinerFieldEnum field)
{
    return std::ranges::any_of(columnGroups(), [field](const auto &group) {
        return std::find(group.begin() + 1, group.end(), field) != group.end();
    });
}

// The result serves as a set of fields: itemsOf() takes the order from the configured list, not
// from here. Of the grouped fields only the leaders are named, so each group contributes one
// column.
const std::vector<MinerFieldEnum> &fieldsOfViewMode(MinerListViewModeEnum mode)
{
    static const std::vector<MinerFieldEnum> metric = {
        F::serial,      F::hashrate,          F::instantHashrate,   F::power,
        F::chipTemp,    F::boardTemp,         F::fanSpeed,          F::minerPreset,
        F::firmware,    F::firmwareBuildDate, F::firmwareBuildName, F::uptime,
        F::chainStatus, F::chainModels,       F::chainSerials,      F::psuModel,
        F::psuSerial};
    static const std::vector<MinerFieldEnum> pools = {F::pool1url, F::pool2url, F::pool3url, F::hotelFeeUrl};
    // The 17 metric fields followed by the 4 pool fields. It is initialised after both lists
    // because it copies them.
    static const std::vector<MinerFieldEnum> custom = [] {
        auto all = metric;
        all.insert(all.end(), pools.begin(), pools.end());
        return all;
    }();
    switch (mode) {
    case MinerListViewModeEnum::metric:
        return metric;
    case MinerListViewModeEnum::pools:
        return pools;
    case MinerListViewModeEnum::custom:
        return custom;
    }
    // Reached only by a value that is none of the enumerators, which is treated as metric.
    return metric;
}

// Walks the list rather than the fields, which keeps the configured order. A field the list lacks
// adds nothing.
ColumnList itemsOf(const ColumnList &list, const std::vector<MinerFieldEnum> &fields)
{
    ColumnList items;
    std::ranges::copy_if(list, std::back_inserter(items), [&fields](const ColumnConfigurationItem &item) {
        return std::ranges::find(fields, item.column) != fields.end();
    });
    return items;
}

} // namespace

Json ColumnConfigurationItem::toJson() const
{
    return {{"column", column}, {"isVisible", isVisible}};
}

ColumnConfigurationItem ColumnConfigurationItem::fromJson(const Json &json)
{
    return {json.at("column").get<MinerFieldEnum>(), json.at("isVisible").get<bool>()};
}

QDebug operator<<(QDebug debug, const ColumnConfigurationItem &item)
{
    // Restores the stream's quoting and spacing on return, so the settings changed below do not
    // leak into the caller's output.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << enumNameText(item.column) << '-' << (item.isVisible ? "true" : "false");
    return debug;
}

// Takes the list as it is. Filling in absent default columns happens in fromJson().
DeviceColumnsConfiguration::DeviceColumnsConfiguration(ColumnList columns, QObject *parent)
    : AppController(std::move(columns), parent)
{ }

// The list is returned by value, so a caller can change its copy without touching the shared
// defaults.
ColumnList DeviceColumnsConfiguration::defaultColumns()
{
    static const ColumnList columns = {
        {F::ip, true},
        {F::mac, true},
        {F::model, true},
        {F::serial, false},
        {F::hashrate, true},
        {F::instantHashrate, false},
        {F::power, true},
        {F::chipTemp, true},
        {F::chipTempBoard1, false},
        {F::chipTempBoard2, false},
        {F::chipTempBoard3, false},
        {F::chipTempBoard4, false},
        {F::boardTemp, false},
        {F::boardTempBoard1, false},
        {F::boardTempBoard2, false},
        {F::boardTempBoard3, false},
        {F::boardTempBoard4, false},
        {F::fanSpeed, true},
        {F::minerPreset, true},
        {F::currentPreset, true},
        {F::minPreset, true},
        {F::topPreset, true},
        {F::firmware, true},
        {F::firmwareBuildDate, false},
        {F::firmwareBuildName, false},
        {F::uptime, true},
        {F::chainStatus, true},
        {F::chainSerials, false},
        {F::chainModels, false},
        {F::psuModel, false},
        {F::psuSerial, false},
        {F::pool1url, true},
        {F::pool1worker, true},
        {F::pool2url, true},
        {F::pool2worker, true},
        {F::pool3url, true},
        {F::pool3worker, true},
        {F::hotelFeeEnabled, false},
        {F::hotelFeeUrl, false},
        {F::hotelFeeWorker, false},
        {F::hotelFeePercent, false},
        {F::platform, true},
        {F::installType, true},
        {F::hasPics, true},
        {F::lockState, true},
        {F::minerStatus, true},
    };
    return columns;
}

std::unique_ptr<DeviceColumnsConfiguration> DeviceColumnsConfiguration::getDefaults()
{
    return std::make_unique<DeviceColumnsConfiguration>(defaultColumns());
}

Json DeviceColumnsConfiguration::toJson() const
{
    Json items = Json::array();
    for (const auto &item : model())
        items.push_back(item.toJson());
    return {{"model", items}};
}

// An empty array gives the full default list. If a file lacks lockState alone, that column is
// added behind the last stored item with its default visibility, not at its default position.
std::unique_ptr<DeviceColumnsConfiguration> DeviceColumnsConfiguration::fromJson(const Json &json)
{
    const Json &stored = json.at("model");
    if (!stored.is_array())
        throw std::invalid_argument("a column list is no list");
    ColumnList columns;
    for (const Json &item : stored)
        columns.push_back(ColumnConfigurationItem::fromJson(item));
    // Snapshot of what the file held, so the test below is not affected by the columns being
    // appended.
    const ColumnList read = columns;
    for (const auto &item : defaultColumns()) {
        const bool stored = std::ranges::any_of(
            read, [&item](const ColumnConfigurationItem &other) { return other.column == item.column; });
        if (!stored)
            columns.push_back(item);
    }
    return std::make_unique<DeviceColumnsConfiguration>(std::move(columns));
}

ColumnList DeviceColumnsConfiguration::getColumns(MinerListViewModeEnum viewMode) const
{
    return itemsOf(model(), fieldsOfViewMode(viewMode));
}

ColumnList DeviceColumnsConfiguration::getHeaderConfig() const
{
    return itemsOf(model(), {F::ip, F::mac, F::model});
}

ColumnList DeviceColumnsConfiguration::getFooterConfig() const
{
    return itemsOf(model(), {F::platform, F::installType, F::hasPics, F::lockState, F::minerStatus});
}

// A field that is not in the list changes no item, yet the list is still handed to updateModel().
void DeviceColumnsConfiguration::setFieldVisibility(MinerFieldEnum field, bool isVisible)
{
    ColumnList columns = model();
    for (auto &item : columns)
        if (item.column == field)
            item = item.copyWith(isVisible);
    updateModel(std::move(columns));
}

// With columns a b c d e, moving index 1 to 3 lowers the target to 2. Removing b leaves a c d e,
// and inserting at 2 gives a c b d e, so b lands just before d, which stood at 3.
void DeviceColumnsConfiguration::onReorder(int oldIndex, int newIndex)
{
    ColumnList columns = model();
    // Also ends the call for an empty list, for which the clamp below would have an upper bound of
    // -1.
    if (oldIndex < 0 || oldIndex >= static_cast<int>(columns.size()))
        return;
    if (oldIndex < newIndex)
        --newIndex;
    // The last valid target is size - 1, which after the removal means the end of the list. A drop
    // behind the last column arrives there.
    newIndex = std::clamp(newIndex, 0, static_cast<int>(columns.size()) - 1);
    const ColumnConfigurationItem moved = columns[oldIndex];
    columns.erase(columns.begin() + oldIndex);
    columns.insert(columns.begin() + newIndex, moved);
    updateModel(std::move(columns));
}

ColumnList DeviceColumnsConfiguration::viewList() const
{
    ColumnList view;
    std::ranges::copy_if(model(), std::back_inserter(view), [](const ColumnConfigurationItem &item) {
        return !isTrailingGroupField(item.column);
    });
    return view;
}

// Works in three steps: reduce the list to the view, move one item, then expand every leader into
// its group. A trailing field is not in the view, so naming one does nothing. The model needs the
// leader of each group it has fields of, as fromJson() ensures, because trailing fields return
// only through it.
void DeviceColumnsConfiguration::onViewReorder(MinerFieldEnum field, int shift)
{
    // Keeps the full list from before the move, from which the trailing fields and their
    // visibilities are recovered.
    const ColumnList complete = model();
    ColumnList view = viewList();

    const auto found = std::ranges::find(view, field, &ColumnConfigurationItem::column);
    if (found == view.end())
        return;
    const int from = static_cast<int>(found - view.begin());
    int to = from + shift;
    // The target counts the moved item's old place. From position 0, a shift of 1 becomes 0 and
    // moves nothing, while a shift of 2 lands at 1.
    if (from < to)
        --to;
    to = std::clamp(to, 0, static_cast<int>(view.size()) - 1);
    const ColumnConfigurationItem moved = view[from];
    view.erase(view.begin() + from);
    view.insert(view.begin() + to, moved);

    // Each group's first field takes its whole group back, with the visibilities it had.
    for (const auto &group : columnGroups()) {
        // Searched anew for every group, as the erase and insert of the previous round invalidate
        // iterators.
        const auto leader = std::ranges::find(view, group.front(), &ColumnConfigurationItem::column);
        if (leader == view.end())
            continue;
        ColumnList members;
        // Members come back in group order even if they were scattered or ordered differently
        // before, and this applies to groups that were not moved too. The default list has
        // hotelFeeEnabled before hotelFeeUrl, but here the url comes first.
        for (const auto member : group) {
            const auto item = std::ranges::find(complete, member, &ColumnConfigurationItem::column);
            if (item != complete.end())
                members.push_back(*item);
        }
        // The leader is removed because members contains it again. The returned iterator marks its
        // old place, where the whole group goes in.
        const auto at = view.erase(leader);
        view.insert(at, members.begin(), members.end());
    }
    updateModel(std::move(view));
}

void DeviceColumnsConfiguration::resetToDefault()
{
    updateModel(defaultColumns());
}
