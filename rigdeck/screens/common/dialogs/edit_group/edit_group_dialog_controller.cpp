/*
 * Backs the group editor: it builds the inputs from the source groups, recomputes whether saving
 * is possible each time the name, the time-outs or a range row reports a change, and turns the
 * inputs into a Farm. getUpdatedValue() makes that Farm, canStore() measures the list as it would
 * become with it, and apply() hands it to the list; the last two branch on the mode in the same
 * way. The rows in _rows are shared by all of this and enter only through attach(), which links
 * them to the validity check.
 */
#include "screens/common/dialogs/edit_group/edit_group_dialog_controller.h"

#include "screens/common/validators/validators.h"
#include "services/settings_service/settings_service.h"

#include <QNetworkInterface>
#include <algorithm>

namespace {

// Only an absent list means create. A list that is present but empty counts as a merge, as does
// one of two or more groups.
EditRangeGroupController::Mode modeOf(const std::optional<NetworkGroupList> &sources)
{
    if (!sources)
        return EditRangeGroupController::Mode::create;
    return sources->size() == 1 ? EditRangeGroupController::Mode::edit
                                : EditRangeGroupController::Mode::merge;
}

bool samePorts(const IpAddressRange &range)
{
    return range.start().port() == range.end().port();
}

} // namespace

// `sources` is copied rather than moved from, because _valid still reads it afterwards. An edit or
// a merge opens as savable without a check; a create becomes savable only when a change recomputes
// it.
EditRangeGroupController::EditRangeGroupController(std::optional<NetworkGroupList> sources,
                                                   NetworkGroupListController &groupList,
                                                   QList<IpAddressRange> assumedRanges)
    : _mode(modeOf(sources)), _sources(sources.value_or(NetworkGroupList{})), _groupList(&groupList),
      _availableRanges(std::move(assumedRanges)), _valid(sources.has_value())
{
    // Null when creating and when merging, so the fields below start blank in both.
    const Farm *edited = _mode == Mode::edit ? &_sources.front()->model() : nullptr;
    if (_mode == Mode::create) {
        attach(new AppIpRangeInputController());
    } else {
        for (const auto &source : _sources)
            for (const IpAddressRange &range : source->model().ranges())
                attach(samePorts(range)
                           ? static_cast<AppRangeController *>(new AppIpRangeInputController(range))
                           : new AppPortRangeInputController(range));
    }
    // Made before the name, which takes it as its next input.
    _description =
        new UiInputController({.text = edited ? edited->description().value_or(QString()) : QString()}, this);
    _name = new UiInputController(
        {
            .maxLength = 24,
            .nextInput = _description,
            .text = edited ? edited->name() : QString(),
            .validators = {validators::notEmptyValidator,
                           [this](const QString &text) {
                               // The other groups' names, read where they live (thousands of them);
                               // the edited group's own counts as none.
                               static const NetworkGroupList none;
                               // The list may be destroyed before this controller. The pointer
                               // then reads null and the text is compared with no names.
                               const NetworkGroupList &groups = _groupList ? _groupList->model() : none;
                               return validators::notInListValidator(
                                   text, qsizetype(groups.size()), [&](qsizetype i) {
                                       const auto &group = groups[std::size_t(i)];
                                       // Only an edit skips its own group. In a merge the sources'
                                       // names count as taken, since the new group is added while
                                       // they are still listed.
                                       return _mode == Mode::edit && group == _sources.front()
                                                  ? QString()
                                                  : group->model().name();
                                   });
                           }},
        },
        this);
    _unlock = new SettingsUnlockController(edited ? edited->unlockSettings() : std::nullopt);
    _unlock->setParent(this);
    // The group's own time-outs fit the application's task time-out, as the settings' do.
    const auto settings = SettingsService::instance();
    // Without a settings service the default isolate settings supply the upper bound.
    _timeouts = new SettingsNetworkTimeoutsController(
        edited ? edited->timeoutSettings() : std::nullopt,
        (settings ? settings->settings().isolates : IsolateSettings::defaults()).isolateTaskTimeout);
    _timeouts->setParent(this);
    connect(_name, &UiInputController::changed, this, &EditRangeGroupController::onValidationChanged);
    // Once the user edits the name, its message (and with it the save button) follows each
    // edit: a message shown for an earlier text would keep the button disabled after the name
    // became valid. An untouched name shows nothing until it is left or saved.
    connect(_name->controller(), &UiTextEditingController::textChanged, _name,
            [name = _name] { name->validate(); });
    connect(_timeouts, &AppChangeNotifier::changed, this, &EditRangeGroupController::onValidationChanged);
}

EditRangeGroupController::~EditRangeGroupController()
{
    _keepGroups.close();
}

QList<IpAddressRange> EditRangeGroupController::assumedRanges(const QList<QHostAddress> &addresses)
{
    QList<IpAddressRange> ranges;
    QList<DeviceIpAddress> networks;
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() ||
            address.isLinkLocal())
            continue;
        const auto parsed = DeviceIpAddress::tryParse(address.toString());
        if (!parsed)
            continue;
        const DeviceIpAddress network = parsed->copyWithOctets(0);
        if (networks.contains(network))
            continue;
        networks.append(network);
        ranges.append(IpAddressRange(network, network.copyWithOctets(255)));
    }
    return ranges;
}

QList<IpAddressRange> EditRangeGroupController::hostNetworkRanges()
{
    // This runs as a default argument of the constructor, so an exception let through would keep
    // the editor from opening. No ranges are offered instead.
    try {
        return assumedRanges(QNetworkInterface::allAddresses());
    } catch (...) {
        return {};
    }
}

// The controller owns the row as its QObject parent; _rows holds plain pointers. Attaching does
// not recompute the validity, so callers that add a row later do it themselves.
void EditRangeGroupController::attach(AppRangeController *row)
{
    row->setParent(this);
    connect(row, &AppChangeNotifier::changed, this, &EditRangeGroupController::onValidationChanged);
    _rows.push_back(row);
}

bool EditRangeGroupController::fieldsValid() const
{
    // Reads the errors already set and runs no validator, so an untouched blank name passes until
    // validate() is called. With no rows the last check is true as well.
    if (_name->error())
        return false;
    if (_timeouts->hasError())
        return false;
    return std::all_of(_rows.begin(), _rows.end(), [](const auto *row) { return row->range().has_value(); });
}

void EditRangeGroupController::onValidationChanged()
{
    // Stricter than validate(): without a row the save button stays off.
    _valid = fieldsValid() && !_rows.empty();
    emit changed();
}

bool EditRangeGroupController::validate()
{
    // The validators come first, since fieldsValid() only sees errors they have set.
    _name->validate();
    // A time-out typed and saved at once says why it is refused, as one left does.
    if (_timeouts->isEnabled())
        _timeouts->validate();
    _valid = fieldsValid();
    emit changed();
    return _valid;
}

std::optional<Farm> EditRangeGroupController::getUpdatedValue() const
{
    QList<IpAddressRange> ranges;
    for (const auto *row : _rows) {
        if (!row->range())
            return std::nullopt;
        ranges.append(*row->range());
    }
    return Farm(_name->text(), std::move(ranges),
                {
                    .description = _description->text(),
                    .unlockSettings = _unlock->getUpdatedValue(),
                    .timeoutSettings = _timeouts->getUpdatedValue(),
                });
}

QCoro::Task<bool> EditRangeGroupController::canStore(const Farm &farm) const
{
    // This function returns tasks and is no coroutine itself, so a plain true needs a small one.
    // It captures nothing, so it may outlive the lambda.
    if (!_groupList)
        return []() -> QCoro::Task<bool> { co_return true; }();
    switch (_mode) {
    case Mode::create:
        return NetworkGroupListController::canStore(_groupList->farmsWithFirst({farm}));
    case Mode::edit:
        return NetworkGroupListController::canStore(
            _groupList->farmsWithUpdated(farm, _sources.front()->model()));
    case Mode::merge:
        break;
    }
    // Follows what apply() will do with the sources: merging 2 of 5 groups ends with 6 when they
    // are kept and 4 once they are removed.
    return NetworkGroupListController::canStore(
        _groupList->farmsWithFirst({farm}, _keepGroups.value() ? NetworkGroupList{} : _sources));
}

QCoro::Task<void> EditRangeGroupController::apply(Farm farm)
{
    const QPointer<NetworkGroupListController> list = _groupList;
    if (!list)
        co_return;
    switch (_mode) {
    case Mode::create: {
        list->addGroup(farm);
        // The new group is found by its name, which the name's validator keeps apart from the
        // others.
        const auto added = std::find_if(list->model().begin(), list->model().end(), [&](const auto &group) {
            return group->model().name() == farm.name();
        });
        if (added != list->model().end())
            (*added)->refreshStats(); // "save and scan": a new group has autoscan off
        break;
    }
    case Mode::edit: {
        // `farm` holds only what the dialog edits. The totals and the autoscan switch are read
        // from the group at save time and copied over, or the update would lose them.
        const Farm current = _sources.front()->model();
        Farm edited = farm.copyWith({.totals = current.summary()});
        edited.setSummary(current.summary());
        edited.setAutoscanEnabled(current.autoscanEnabled());
        list->updateGroup(edited, current);
        break;
    }
    case Mode::merge: {
        // Copied into the coroutine, so the wait below does not depend on this controller still
        // existing.
        const NetworkGroupList sources = _sources;
        const bool keep = _keepGroups.value();
        list->addGroup(farm);
        if (!keep)
            co_await list->removeGroups(sources);
        break;
    }
    }
}

void EditRangeGroupController::addIpGroup(const std::optional<IpAddressRange> &range)
{
    auto *row = new AppIpRangeInputController(range);
    if (_rows.size() == 1 && _rows.front()->isEmpty()) {
        AppRangeController *empty = _rows.front();
        // Taken out of _rows before the validity is recomputed, which would otherwise count the
        // empty row as invalid.
        _rows.clear();
        empty->deleteLater();
    }
    attach(row);
    onValidationChanged();
}

void EditRangeGroupController::addPortGroup()
{
    attach(new AppPortRangeInputController());
    onValidationChanged();
}

void EditRangeGroupController::removeIpGroup(AppRangeController *row)
{
    std::erase(_rows, row);
    // The row lives on until the event loop deletes it; disconnected, it can no longer trigger a
    // recount.
    disconnect(row, nullptr, this, nullptr);
    row->deleteLater();
    onValidationChanged();
}

void EditRangeGroupController::removeIpGroups()
{
    // A copy is walked because the loop erases from _rows.
    const auto rows = _rows;
    for (auto *row : rows) {
        if (row->isSelected()) {
            std::erase(_rows, row);
            disconnect(row, nullptr, this, nullptr);
            row->deleteLater();
        }
    }
    onValidationChanged();
}

void EditRangeGroupController::toggleGroupSelection(bool enabled)
{
    for (auto *row : _rows)
        if (row->isSelected())
            row->setEnabled(enabled);
    onValidationChanged();
}

void EditRangeGroupController::enableSelected()
{
    toggleGroupSelection(true);
}

void EditRangeGroupController::disableSelected()
{
    toggleGroupSelection(false);
}
