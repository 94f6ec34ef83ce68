#pragma once

#include "models/miner/miner_field_enum.h"
#include "ui_components/tag/tag_enums.h"
#include "util/enum_names.h"

#include <QString>
#include <vector>

class MinerFields;
class UiTheme;

// How the device list is shown; each is remembered in the dialog state by member name.
enum class MinerListViewTypeEnum { normal, compact, overview };
// The data mode of the normal and compact views.
enum class MinerListViewModeEnum { metric, pools, custom };
// What an overview tile shows.
enum class MinerListOverviewModeEnum { hashrate, temperature };
enum class MinerListOverviewSizeEnum { small, medium, large };
// The groups of device fields in the sort, filter and column menus.
enum class MinerFieldGroupEnum { ungrouped, hashrate, presets, pools, hotelFee, psu, board };

template <>
struct EnumNames<MinerListViewTypeEnum> {
    using E = MinerListViewTypeEnum;
    static constexpr std::array<std::pair<E, const char *>, 3> table{
        {{E::normal, "normal"}, {E::compact, "compact"}, {E::overview, "overview"}}};
};
template <>
struct EnumNames<MinerListViewModeEnum> {
    using E = MinerListViewModeEnum;
    static constexpr std::array<std::pair<E, const char *>, 3> table{
        {{E::metric, "metric"}, {E::pools, "pools"}, {E::custom, "custom"}}};
};
template <>
struct EnumNames<MinerListOverviewModeEnum> {
    using E = MinerListOverviewModeEnum;
    static constexpr std::array<std::pair<E, const char *>, 2> table{
        {{E::hashrate, "hashrate"}, {E::temperature, "temperature"}}};
};
template <>
struct EnumNames<MinerListOverviewSizeEnum> {
    using E = MinerListOverviewSizeEnum;
    static constexpr std::array<std::pair<E, const char *>, 3> table{
        {{E::small, "small"}, {E::medium, "medium"}, {E::large, "large"}}};
};
template <>
struct EnumNames<MinerFieldGroupEnum> {
    using E = MinerFieldGroupEnum;
    static constexpr std::array<std::pair<E, const char *>, 7> table{{{E::ungrouped, "ungrouped"},
                                                                      {E::hashrate, "hashrate"},
                                                                      {E::presets, "presets"},
                                                                      {E::pools, "pools"},
                                                                      {E::hotelFee, "hotelFee"},
                                                                      {E::psu, "psu"},
                                                                      {E::board, "board"}}};
};

// The text form of a member of these enums: the enum's name, a point and the member's name
// ("MinerListViewTypeEnum.normal").
QString enumText(MinerListViewTypeEnum value);
QString enumText(MinerListViewModeEnum value);
QString enumText(MinerListOverviewModeEnum value);
QString enumText(MinerListOverviewSizeEnum value);
QString enumText(MinerFieldGroupEnum value);

// Translated names.
QString trViewType(MinerListViewTypeEnum value);
QString trViewMode(MinerListViewModeEnum value);
QString trViewModeShort(MinerListViewModeEnum value);
QString trOverviewMode(MinerListOverviewModeEnum value);
QString trOverviewSize(MinerListOverviewSizeEnum value);
QString trFieldGroup(MinerFieldGroupEnum value);

// The fields a group offers, in menu order.
const std::vector<MinerFieldEnum> &fieldsOfGroup(MinerFieldGroupEnum group);

// The side of an overview tile: small 3 u2 - u1, medium 4 u2, large 4 u2 + 2 u1.
double overviewCellSize(MinerListOverviewSizeEnum size, const UiTheme &theme);

// The text of a device's overview tile and the tag colour of the tile.
QString overviewTileText(MinerListOverviewModeEnum mode, const MinerFields &miner);
TagTypeEnum overviewTileTag(MinerListOverviewModeEnum mode, const MinerFields &miner);
