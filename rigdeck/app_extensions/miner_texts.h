#pragma once

#include "dto/miner/common/chain_state_enum.h"
#include "dto/miner/common/miner_state_enum.h"
#include "models/farm/farm.h"
#include "models/miner/miner_fields.h"
#include "services/miners_service/list_modifiers/miner_filter.h"
#include "support/ui_icons.h"

#include <QColor>
#include <QString>
#include <optional>

class Miner;
class UiTheme;

// The texts and looks the screens derive from devices, their fields and the list filters.
namespace miner_texts {

// The display text of one field of a device found in `group`, "--" where it has no value.
QString fieldText(const MinerFields &miner, const Farm &group, MinerFieldEnum field);
QString fieldText(const Miner &miner, MinerFieldEnum field);

// "Antminer S19#Stock#Hydro" reads "Antminer S19 (Stock, Hydro)".
QString modelText(const QString &model);
// The text without its "#" tags ("Antminer S19#Stock" reads "Antminer S19").
QString withoutTags(const QString &text);

// The name of the group's range at `index`, its default name (numbered from 1) when it has
// none, absent when the group has no such range.
std::optional<QString> rangeName(int index, const Farm &group);

// The page background for a stopped, restarting or shutting-down device; none otherwise.
std::optional<QColor> stateOverrideBackground(std::optional<MinerStateEnum> state, const UiTheme &theme);

// The colour of a hash chain's state, in the list's chain indicator and the device panel.
QColor chainStateColor(const UiTheme &theme, ChainStateEnum state);

// The fields the list can group by.
bool isGroupingAvailable(MinerFieldEnum field);
// The width of a field's list column: 2 u2 times the field's factor.
double columnWidth(MinerFieldEnum field, const UiTheme &theme);
double widthFactor(MinerFieldEnum field);
// Whether a chain in this state shows an animated indicator.
bool isChainStateAnimated(ChainStateEnum state);

// The chip of one list filter: field, comparison and value texts, and for a filter that
// lists other than one value the list icon.
struct MinerFilterRepresentation {
    QString fieldName;
    QString comparison;
    QString value;
    std::optional<UiIconGlyph> icon;

    bool operator==(const MinerFilterRepresentation &) const = default;
};
// `group` is the network group of the list, which names the ranges of a range filter.
MinerFilterRepresentation filterRepresentation(const MinerFilter &filter, const Farm *group);

} // namespace miner_texts
