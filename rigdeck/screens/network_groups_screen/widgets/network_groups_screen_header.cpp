/*
 * Builds the groups screen's header once and then refreshes its figures through setValues on the
 * same widgets. A static build step makes all the widgets and returns them as Parts, which the
 * private constructor hands to the base class and keeps; the public constructor then fills in the
 * list's current values. Later changes arrive through the show and set methods, since the class
 * itself subscribes to nothing. Callbacks hold the list through a QPointer and do nothing, or
 * return no menu, once it is gone.
 */
#include "screens/network_groups_screen/widgets/network_groups_screen_header.h"

#include "app_extensions/value_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/dialogs/edit_group/edit_group.h"
#include "screens/common/menu/network_groups_menus.h"
#include "screens/common/widgets/app_button.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The three totals of the header, in order.
struct Count {
    // Both the translation key and the object name of the figure.
    const char *label;
    // A pointer to the summary's member, so one set of functions can read any of the totals.
    std::optional<int> DevicesSummary::*field;
    const UiColorSet &(UiColorScheme::*colors)() const;
    bool tooltip;
};
// The order is a contract: build makes one widget for each entry in this order, and showTotals
// pairs them again by index.
constexpr Count counts[] = {
    {"network_groups.miners", &DevicesSummary::deviceCount, &UiColorScheme::accent, true},
    {"network_groups.unlocked", &DevicesSummary::unlockedCount, &UiColorScheme::success, false},
    {"network_groups.errors", &DevicesSummary::errorDevices, &UiColorScheme::error, false},
};

// An absent summary and an unknown field give the same empty result. A known zero is still a value
// and gives "0".
std::optional<QString> countText(const std::optional<DevicesSummary> &summary,
                                 std::optional<int> DevicesSummary::*field)
{
    if (!summary || !((*summary).*field))
        return std::nullopt; // shown as "--"
    return QString::number(*((*summary).*field));
}

// The devices' bar is full once any device is known; the others show their share of the devices.
double level(const std::optional<DevicesSummary> &summary, std::optional<int> DevicesSummary::*field)
{
    // Unknown figures and a device count below one leave the bar empty, which also keeps the
    // division below from a zero divisor.
    if (!summary || !summary->deviceCount || *summary->deviceCount < 1 || !((*summary).*field))
        return 0;
    // Compares which member was asked for, not its value. Coming after the check above, it gives a
    // full bar only when there is at least one device.
    if (field == &DevicesSummary::deviceCount)
        return 1;
    // With 40 unlocked of 50 devices the level is 0.8; without the cast, integer division would
    // give 0.
    return double(*((*summary).*field)) / *summary->deviceCount;
}

// A count's figure for `summary`: its colours are taken when it is made, the rest whenever it changes.
AppHeaderInfo::Options countOptions(const Count &count, const std::optional<DevicesSummary> &summary)
{
    return {
        .title = i18n::tr(QString::fromLatin1(count.label)),
        .value = countText(summary, count.field),
        .tooltip = count.tooltip ? std::optional(i18n::tr(QStringLiteral("network_groups.update_tooltip")))
                                 : std::nullopt,
        .progress = level(summary, count.field),
    };
}

// Carries only the title and the value. The clock and the menu are added once in build, and
// showInterval passes options without them.
AppHeaderInfo::Options intervalOptions(std::chrono::seconds interval)
{
    return {.title = i18n::tr(QStringLiteral("network_groups.update")),
            .value = value_texts::toAgoShort(std::chrono::duration_cast<std::chrono::microseconds>(interval),
                                             true)};
}

// The holder supplies the room on both sides of the line, because the header's row has a spacing
// of 0.
QWidget *figuresDivider(const UiTheme &theme)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    const int space = int(2 * theme.size().u2());
    row->setContentsMargins(space, 0, space, 0);
    row->addWidget(UiDivider::vertical(4 * theme.size().u2()));
    return holder;
}

} // namespace

// Passing no group to the editor is what makes it start a new one. The button gets no object name
// here; the header gives its own.
UiButton *newGroupButton(NetworkGroupListController &list)
{
    return appButton({.label = i18n::tr(QStringLiteral("network_groups.new")),
                      .icon = AppIcons::add,
                      .type = ButtonTypeEnum::primary,
                      .mode = ButtonModeEnum::plain,
                      .size = ButtonSizeEnum::medium,
                      .onPressed = [owner = QPointer(&list)] {
                          if (owner)
                              showEditGroupDialog(*owner, std::nullopt);
                      }});
}

// The base class needs its two widgets before any member of this class exists, so a static build
// makes them first and the delegated constructor passes them on.
NetworkGroupsScreenHeader::NetworkGroupsScreenHeader(NetworkGroupListController &list,
                                                     const UiThemePtr &theme)
    : NetworkGroupsScreenHeader(build(list, theme))
{
    // build creates the totals with no summary, so the values the list already holds have to be
    // applied here.
    showTotals(list.summarySubject().value());
    showInterval(list.updateDurationSubject().value());
    setHasGroups(!list.model().empty());
}

// Copying Parts copies only pointers; the same widgets are given to the base and kept for later
// updates.
NetworkGroupsScreenHeader::NetworkGroupsScreenHeader(Parts parts)
    : AppContentHeader(parts.leading, parts.trailing), _parts(parts)
{ }

NetworkGroupsScreenHeader::Parts NetworkGroupsScreenHeader::build(NetworkGroupListController &list,
                                                                  const UiThemePtr &theme)
{
    const UiTheme &t = *theme;
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    // Callbacks run long after build returns, so they capture this guarded pointer and a copy of
    // the theme pointer, not the local references.
    const QPointer<NetworkGroupListController> owner(&list);
    Parts parts;

    parts.leading = new QWidget;
    auto *row = new QHBoxLayout(parts.leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *titles = new QVBoxLayout;
    auto *title = new UiText(i18n::tr(QStringLiteral("network_groups.title")));
    title->setStyle(t.textStyles().bold14().merge({.fontSize = 16}));
    title->setColor(scheme.text().primary());
    auto *subtitle = new UiText(i18n::tr(QStringLiteral("network_groups.subtitle")));
    subtitle->setColor(scheme.text().secondary());
    // In a narrow window the titles give way to the totals, which keep their figures whole.
    for (UiText *text : {title, subtitle}) {
        text->setMaxLines(1);
        text->setOverflow(UiTextOverflow::ellipsis);
    }
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles);
    row->addWidget(figuresDivider(t));
    for (const Count &count : counts) {
        // Without a summary each figure starts as "--" with an empty bar. The colour set is added
        // only here, as later updates do not carry it.
        AppHeaderInfo::Options options = countOptions(count, std::nullopt);
        options.colorSet = (scheme.*count.colors)();
        auto *info = new AppHeaderInfo(std::move(options));
        info->setObjectName(QString::fromLatin1(count.label));
        row->addWidget(info);
        row->addSpacing(int(u2));
        // Must stay in step with the table, as showTotals relies on the same index.
        parts.counts.push_back(info);
    }
    row->addWidget(figuresDivider(t));
    auto *clock = new UiIcon(AppIcons::clock, [](const UiSize &size) { return 4 * size.u2(); });
    clock->setColor(scheme.text().secondary());
    AppHeaderInfo::Options interval = intervalOptions(list.updateDurationSubject().value());
    interval.leading = clock;
    interval.menuBuilder = [owner, theme](const PopoverMenuContentBuilderParams &params) -> QWidget * {
        return owner ? network_groups_menus::refreshListDurationMenuBuilder(*owner, params, theme) : nullptr;
    };
    parts.interval = new AppHeaderInfo(std::move(interval));
    parts.interval->setObjectName(QStringLiteral("network_groups.update"));
    row->addWidget(parts.interval);
    // Takes the spare width, so the titles and figures stay together on the left.
    row->addStretch(1);

    parts.trailing = new QWidget;
    auto *buttons = new QHBoxLayout(parts.trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(int(2 * u2));
    parts.add = newGroupButton(list);
    parts.add->setObjectName(QStringLiteral("network_groups.new"));
    buttons->addWidget(parts.add);
    parts.exportButton =
        UiButton::icon(AppIcons::exportIcon, [](const UiSize &size) { return 4 * size.u2(); });
    parts.exportButton->setObjectName(QStringLiteral("network_groups.ranges_export"));
    parts.exportButton->setToolTip(i18n::tr(QStringLiteral("network_groups.ranges_export")));
    parts.exportButton->setMode(ButtonModeEnum::plain);
    parts.exportButton->setOnPressed([owner] {
        if (owner)
            owner->exportGroups();
    });
    buttons->addWidget(parts.exportButton);
    auto *listMenu = new UiMenuButton({
        .menuBuilder = [owner, theme](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            return owner ? network_groups_menus::groupsListMenuBuilder(*owner, params, theme) : nullptr;
        },
        .alignment = PopoverAlignment::bottomRight(),
    });
    listMenu->setObjectName(QStringLiteral("network_groups.list_menu"));
    buttons->addWidget(listMenu);
    return parts;
}

// Every figure is rebuilt from the same summary; an empty one turns them all back to "--" with
// empty bars.
void NetworkGroupsScreenHeader::showTotals(const std::optional<DevicesSummary> &summary)
{
    for (size_t i = 0; i < std::size(counts); ++i)
        _parts.counts[i]->setValues(countOptions(counts[i], summary));
}

void NetworkGroupsScreenHeader::showInterval(std::chrono::seconds interval)
{
    _parts.interval->setValues(intervalOptions(interval));
}

void NetworkGroupsScreenHeader::setNarrow(bool narrow)
{
    // _narrow has no value at first, so the first call always sets the label and tooltip,
    // whichever width it reports.
    if (_narrow == narrow)
        return;
    _narrow = narrow;
    const QString label = i18n::tr(QStringLiteral("network_groups.new"));
    // The text is in exactly one of two places: the label when wide, the tooltip when narrow.
    _parts.add->setLabel(narrow ? QString() : label);
    _parts.add->setToolTip(narrow ? label : QString());
}

void NetworkGroupsScreenHeader::setHasGroups(bool hasGroups)
{
    // Only visibility changes, so the button keeps its callback and returns as it was when the
    // list gets its first group.
    _parts.exportButton->setVisible(hasGroups);
}
