#pragma once

#include "screens/common/controllers/network_group_list_controller.h"
#include "screens/common/controllers/settings_network_timeouts_controller.h"
#include "screens/common/controllers/settings_unlock_controller.h"
#include "screens/common/dialogs/edit_group/app_range_controller/app_range_controller.h"

#include <QHostAddress>
#include <QPointer>
#include <optional>
#include <vector>

// The model of the group editor, which creates a group (no source group), edits one (one
// source) or merges several into a new one (any other count): the name and description, the
// range rows, the group's own unlock methods and time-outs, and whether saving is possible.
class EditRangeGroupController : public AppChangeNotifier {
public:
    enum class Mode { create, edit, merge };

    EditRangeGroupController(std::optional<NetworkGroupList> sources, NetworkGroupListController &groupList,
                             QList<IpAddressRange> assumedRanges = hostNetworkRanges());
    ~EditRangeGroupController() override;

    Mode mode() const { return _mode; }
    const NetworkGroupList &sources() const { return _sources; }
    NetworkGroupListController &groupList() const { return *_groupList; }

    StreamSubject<bool> &keepGroupsSubject() { return _keepGroups; }
    UiInputController &nameController() const { return *_name; }
    UiInputController &descriptionController() const { return *_description; }
    const std::vector<AppRangeController *> &ipRangeControllers() const { return _rows; }
    SettingsUnlockController &unlockController() const { return *_unlock; }
    SettingsNetworkTimeoutsController &networkTimeoutsController() const { return *_timeouts; }
    // One /24 network per address of the host's interfaces.
    const QList<IpAddressRange> &availableRanges() const { return _availableRanges; }

    // Whether the save button is enabled.
    bool isValid() const { return _valid; }
    // The save action's check: shows the name's message; no row is needed.
    bool validate();
    // The group the dialog makes, or none while a row lacks a valid range.
    std::optional<Farm> getUpdatedValue() const;
    // Whether the groups can be stored with `farm` applied, so that the next start reads them
    // back; when not, the user is told which limit they would be past, and the dialog stays.
    // Measured off the main thread.
    QCoro::Task<bool> canStore(const Farm &farm) const;
    // Hands a saved group to the list: added (and scanned once, as "save and scan" says), put in
    // place of the edited group with its totals and autoscan switch, or added beside the merged
    // groups, which are removed (after asking) unless they are to be kept.
    QCoro::Task<void> apply(Farm farm);

    // An IP row, filled from `range`; it replaces a lone empty row.
    void addIpGroup(const std::optional<IpAddressRange> &range = std::nullopt);
    void addPortGroup();
    void removeIpGroup(AppRangeController *row);
    void removeIpGroups();
    void enableSelected();
    void disableSelected();

    // The /24 networks of `addresses`: IPv4 only, without loopback and link-local ones, each
    // network once.
    static QList<IpAddressRange> assumedRanges(const QList<QHostAddress> &addresses);
    static QList<IpAddressRange> hostNetworkRanges();

private:
    void attach(AppRangeController *row);
    void onValidationChanged();
    bool fieldsValid() const;
    void toggleGroupSelection(bool enabled);

    Mode _mode;
    NetworkGroupList _sources;
    QPointer<NetworkGroupListController> _groupList;
    StreamSubject<bool> _keepGroups{true};
    std::vector<AppRangeController *> _rows;
    UiInputController *_description;
    UiInputController *_name;
    SettingsUnlockController *_unlock;
    SettingsNetworkTimeoutsController *_timeouts;
    QList<IpAddressRange> _availableRanges;
    bool _valid;
};
