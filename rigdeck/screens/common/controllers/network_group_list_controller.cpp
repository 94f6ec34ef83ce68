/*
 * Keeps the ordered network groups, stores them on each change and refreshes their statistics in a
 * loop. Edits of the list end in publish, which updates the totals, the stored farms and the
 * model; a change inside one group arrives through groupListener. The loop alternates passes over
 * the list with pauses, and PassSlots bounds how many refreshes of a pass run together. A
 * generation number and an abort signal retire an old loop when a new one starts. Coroutines that
 * use the controller after a wait hold a QPointer and test it first, since the controller may be
 * gone by then.
 */
#include "screens/common/controllers/network_group_list_controller.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/clock_wait.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/analytics_service/analytics_service.h"
#include "app_services/file_picker/safe_file_picker.h"
#include "app_services/timer_service/timer_service.h"
#include "exceptions/app_exception.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/controllers/network_groups_environment.h"
#include "services/farms_service/farms_service.h"
#include "services/logging_service/logging_service.h"
#include "services/miner_discoverer/discover_task.h"
#include "services/settings_service/settings_service.h"
#include "services/storage_service/storage_service.h"
#include "services/storage_service/storage_work.h"
#include "util/next_turn.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Making or letting go of thousands of groups gives the window a turn after this many, so
// that no stretch of it holds the window long.
constexpr std::size_t groupsPerTurn = 256;

// Operations that look a group up by its farm mean that very record, not an equal one.
bool sameRecord(const Farm &a, const Farm &b)
{
    // Copies of a farm share one summary subject, so its address tells the record: a copy matches
    // its group, while a separately made group with the same name and ranges does not.
    return &a.summarySubject() == &b.summarySubject();
}

// The group as exported: unlock methods that hold a password or an API key are left out, so
// that the file can be handed on (an importing copy falls back to its own methods for them).
Farm withoutSecrets(const Farm &farm)
{
    if (!farm.unlockSettings())
        return farm;
    // Works on a copy, so the group in the list keeps its secrets.
    UnlockSettings unlock = *farm.unlockSettings();
    // An entry without a method is kept: it holds nothing to leave out.
    std::erase_if(unlock.minersUnlock,
                  [](const auto &entry) { return entry.second && entry.second->holdsSecret(); });
    return farm.copyWith({.unlockSettings = std::move(unlock)});
}

// The refreshes a pass has started, at most five at a time.
class PassSlots : public std::enable_shared_from_this<PassSlots> {
public:
    // Callers ask this before start, which does not check the bound itself.
    bool full() const { return _running >= NetworkGroupListController::maxParallelRefreshes; }

    // The count goes up before tracking begins: a refresh that has completed already makes track
    // run straight through and count down within this call.
    void start(QCoro::Task<GroupStatsRefreshingResult> refresh)
    {
        ++_running;
        track(shared_from_this(), std::move(refresh));
    }

    // Completes when any running refresh has completed.
    QCoro::Task<void> nextFree() const
    {
        // The copy keeps the completer that stands now; track puts a new one in its place when a
        // refresh ends, and this wait must still be woken by the old one.
        const Completer<void> freed = _freed;
        co_await freed.future();
    }

    QCoro::Task<void> allDone() const
    {
        // One wake-up means that at least one slot is free, not that the rest are, so the count is
        // looked at again. With three running, this waits up to three times.
        while (_running > 0)
            co_await nextFree();
    }

private:
    // Static, with the slots passed as a shared pointer: the coroutine's frame keeps them alive
    // until the refresh has ended, whatever becomes of the pass.
    static QCoro::Task<void> track(std::shared_ptr<PassSlots> self,
                                   QCoro::Task<GroupStatsRefreshingResult> refresh)
    {
        try {
            co_await std::move(refresh);
        } catch (...) {
            // A refresh reports nothing: a failed one only frees its slot.
        }
        // The count falls before the waiters wake, so that they find the slot free. The new
        // completer is in place before the old one completes, so a waiter that waits again at once
        // does not get the completed one.
        --self->_running;
        std::exchange(self->_freed, Completer<void>()).complete();
    }

    int _running = 0;
    Completer<void> _freed;
};

// The groups' farms as they are when taken (a save takes thousands a slice at a time).
FarmsSource farmsOf(NetworkGroupList groups)
{
    // Counted before the list moves into the reader. The reader shares ownership of the groups, so
    // a save can go on reading them after they have left the list.
    const auto count = qsizetype(groups.size());
    return {count, [groups = std::move(groups)](qsizetype i) { return groups[std::size_t(i)]->model(); }};
}

QSet<QString> namesOf(const QList<Farm> &farms)
{
    QSet<QString> names;
    names.reserve(farms.size());
    for (const Farm &farm : farms)
        names.insert(farm.name());
    return names;
}

// One name per group, doubles included: a position here is the group's position in the list, which
// ImportMatch::kept relies on.
QStringList namesOf(const NetworkGroupList &groups)
{
    QStringList names;
    names.reserve(qsizetype(groups.size()));
    for (const auto &group : groups)
        names.append(group->model().name());
    return names;
}

// The farms first, then those of the kept groups as they are when taken.
FarmsSource firstThen(QList<Farm> farms, NetworkGroupList kept)
{
    // Taken before the farms are moved away. With two farms and three kept groups the count is 5,
    // and index 3 reads kept[1].
    const qsizetype first = farms.size();
    return {first + qsizetype(kept.size()),
            [farms = std::move(farms), kept = std::move(kept), first](qsizetype i) {
                return i < first ? farms[i] : kept[std::size_t(i - first)]->model();
            }};
}

// What importing groups does to a list of groups named `existing`: the names it replaces, each
// once in the list's order, and the positions of the groups it keeps.
struct ImportMatch {
    QStringList replaced;
    std::vector<std::size_t> kept;

    // With existing names A, B, A, C and farms named A and D, `replaced` is A and `kept` is 1 and
    // 3. D appears in neither, as it replaces nothing.
    static ImportMatch of(const QList<Farm> &farms, const QStringList &existing)
    {
        const QSet<QString> imported = namesOf(farms);
        ImportMatch match;
        QSet<QString> found;
        for (qsizetype i = 0; i < existing.size(); ++i) {
            const QString &name = existing[i];
            if (!imported.contains(name)) {
                match.kept.push_back(std::size_t(i));
            } else if (!found.contains(name)) {
                found.insert(name);
                match.replaced.append(name);
            }
        }
        return match;
    }
};

// The totals of every group that has some, normalised.
DevicesSummary totalsOf(const NetworkGroupList &groups)
{
    // The sums are normalised once at the end; a list without figures gives the empty totals.
    DevicesSummary totals = DevicesSummary::empty();
    for (const auto &group : groups)
        if (const auto &summary = group->summary())
            totals = totals + *summary;
    return totals.toNormalized();
}

} // namespace

NetworkGroupListController::NetworkGroupListController(std::shared_ptr<NetworkGroupsEnvironment> environment)
    : AppController<NetworkGroupList>({}), _environment(std::move(environment)),
      _updateDuration(std::chrono::seconds(
          UiDialogConstants::currentOrDefaults().values().groupStatisticRefreshIntervalSeconds))
{
    // The groups are collected first and published in one go, so that the totals and the save are
    // worked out once and not per group.
    NetworkGroupList groups;
    for (const Farm &farm : FarmsService::instance().farms())
        groups.push_back(createController(farm));
    // Not urgent: the list is what the farms service has just handed over, not an edit.
    publish(std::move(groups), false);
    reportEvent(QStringLiteral("network_group_list"), {{"network_groups", model().size()}});
    groupListener(true);
    // The handler captures the controller, so dispose has to take it off the ticker; it does so
    // with this handle and the same interval argument.
    if (TimerService *ticker = TimerService::instance())
        _tickerHandle = ticker->addHandler([this] { notifyListeners(); }, 1);

    // Opening a group stops the loop, so it is not started when the first group is to open by
    // itself. An empty list has no group to open and starts the loop in spite of the setting.
    const auto settings = SettingsService::instance();
    const bool opensFirstGroup =
        settings && settings->settings().appearance.groupAutoOpen.value_or(false) && !model().empty();
    if (!opensFirstGroup)
        startLoop();
}

NetworkGroupListController::~NetworkGroupListController()
{
    // Does nothing when the controller was disposed before.
    dispose();
}

// Every change of the list is the user's edit, a removal too: it is on disk at once, so that no
// crash brings a removed group back.
void NetworkGroupListController::updateModel(NetworkGroupList groups)
{
    publish(std::move(groups), true);
}

void NetworkGroupListController::publish(NetworkGroupList groups, bool urgent)
{
    if (isDisposed())
        return;
    // The totals and the save read `groups` before it is moved into the model, so the move has to
    // stay last.
    _summary.add(totalsOf(groups));
    FarmsService::instance().saveFarms(farmsOf(groups), urgent);
    AppController<NetworkGroupList>::updateModel(std::move(groups));
}

std::shared_ptr<NetworkGroupController> NetworkGroupListController::createController(const Farm &farm)
{
    // The group gets a bare pointer to the list, and the list is the connection's context, so
    // releaseFrom can end the connection by naming the receiver alone.
    auto group = std::make_shared<NetworkGroupController>(farm, this);
    connect(group.get(), &AppChangeNotifier::changed, this, [this] { groupListener(); });
    return group;
}

// The totals are worked out anew even while saves are held; only the save is left out. It is not
// urgent, since group changes such as a new selection or fresh statistics come often and need not
// be on disk at once.
void NetworkGroupListController::groupListener(bool skipSave)
{
    if (isDisposed())
        return;
    _summary.add(totalsOf(model()));
    if (!skipSave && !_groupSavesHeld)
        saveFarms(false);
}

void NetworkGroupListController::saveFarms(bool urgent) const
{
    FarmsService::instance().saveFarms(farmsOf(model()), urgent);
}

void NetworkGroupListController::reportEvent(const QString &name, Json params) const
{
    if (AnalyticsService *analytics = AnalyticsService::instance())
        analytics->reportEvent(AnalyticsEvent(name, std::move(params)));
}

Json NetworkGroupListController::groupDetails(const Farm &farm)
{
    // The device count is left out while it is unknown, so that it is not reported as zero.
    Json details = Json::object();
    if (farm.summary() && farm.summary()->deviceCount)
        details["devices_count"] = *farm.summary()->deviceCount;
    details["group_ranges_count"] = farm.ranges().size();
    details["group_addresses_count"] = farm.length();
    return details;
}

// A group leaves the list: its refresh is aborted, it hears and says nothing more.
void NetworkGroupListController::releaseGroup(const std::shared_ptr<NetworkGroupController> &group)
{
    releaseFrom(group, this);
}

// Reads nothing of the controller, because placeFirst also calls it once the controller may be
// gone. `list` is null then, which for Qt's disconnect means every receiver of the group's
// signals.
void NetworkGroupListController::releaseFrom(const std::shared_ptr<NetworkGroupController> &group,
                                             const QObject *list)
{
    // Disconnected first, so that neither the abort nor the disposal can reach groupListener and
    // save the list halfway through a change.
    QObject::disconnect(group.get(), nullptr, list, nullptr);
    // An open group keeps its scan: the miners list may be showing it.
    if (const auto &task = group->statisticsTask(); task && !group->isOpened())
        task->abort(true);
    if (!group->isDisposed())
        group->dispose();
}

// Takes the same way as an import, so a group that already has this farm's name is replaced.
void NetworkGroupListController::addGroup(const Farm &farm)
{
    placeFirst({farm}); // one group: placed before it returns
    reportEvent(QStringLiteral("create_network_group"), groupDetails(farm));
}

QCoro::Task<void> NetworkGroupListController::addGroups(QList<Farm> farms)
{
    const QPointer self(this);
    auto placing = placeFirst(farms);
    co_await std::move(placing);
    if (self)
        reportEvent(QStringLiteral("import_network_group"), {{"groups", farms.size()}});
}

// Puts the new groups at the front in their order and drops the old ones that share a name with
// them. Making, sorting out and letting go are spread over turns of the event loop, while the list
// itself changes in a single publish. A controller that goes before that publish leaves the list
// as it was.
QCoro::Task<void> NetworkGroupListController::placeFirst(QList<Farm> farms)
{
    if (isDisposed())
        co_return;
    const QPointer self(this);
    NetworkGroupList groups;
    groups.reserve(std::size_t(farms.size()));
    QSet<QString> names;
    names.reserve(farms.size());
    // Read only: the list may share its groups with the import's (a copy would hold the window).
    for (const Farm &farm : std::as_const(farms)) {
        groups.push_back(createController(farm));
        names.insert(farm.name());
        // Thousands of them: the change of the list below takes a turn of its own too.
        const bool last = groups.size() == std::size_t(farms.size()) && groups.size() > groupsPerTurn;
        // 600 farms give a turn after 256, 512 and 600 groups; 200 farms give none, and then
        // nothing waits before the list has changed.
        if (groups.size() % groupsPerTurn == 0 || last) {
            co_await nextTurn();
            if (!self || isDisposed()) {
                // These groups are in no list yet, so nobody else would dispose them.
                for (const auto &group : groups)
                    releaseFrom(group, self);
                co_return;
            }
        }
    }
    // The groups the new ones replace are sorted out on a turn of their own for thousands of
    // them, the list's change on the next; a list changed in between is sorted out again.
    const std::size_t made = groups.size();
    NetworkGroupList replaced;
    const auto sortOut = [&] {
        // Cuts off the old groups that an earlier run appended, so that the sorting can be
        // repeated from the new ones alone.
        groups.resize(made);
        replaced.clear();
        for (const auto &group : model())
            (names.contains(group->model().name()) ? replaced : groups).push_back(group);
    };
    sortOut();
    if (made > groupsPerTurn) {
        // The list as it was sorted out; comparing it later goes by pointer and so notices groups
        // added, removed or moved during the turn.
        const NetworkGroupList sorted = model();
        co_await nextTurn();
        if (!self || isDisposed()) {
            // Only the first `made` entries are new. Those after them belong to the list and are
            // not to be disposed here.
            for (std::size_t i = 0; i < made; ++i)
                releaseFrom(groups[i], self);
            co_return;
        }
        if (model() != sorted)
            sortOut();
    }
    // The list and its file change in one step: they never hold a part of the new groups.
    publish(std::move(groups), true);
    // The list no longer holds these groups. Emptying each entry gives up its share at once, so
    // the groups go a slice at a time and not together with the vector. The loop finishes even
    // when the controller goes meanwhile.
    for (std::size_t released = 0; released < replaced.size(); ++released) {
        releaseFrom(std::exchange(replaced[released], nullptr), self);
        if ((released + 1) % groupsPerTurn == 0)
            co_await nextTurn();
    }
}

// Describes the list as it would be with `farms` at the front, without changing it. Groups that
// share a name with one of them are left out, as are those in `removed`: a list of A, B, C with a
// new B, and C removed, reads as the new B and then A.
FarmsSource NetworkGroupListController::farmsWithFirst(QList<Farm> farms,
                                                       const NetworkGroupList &removed) const
{
    const NetworkGroupList &groups = model();
    NetworkGroupList kept;
    kept.reserve(groups.size());
    for (const std::size_t i : ImportMatch::of(farms, namesOf(groups)).kept)
        if (std::find(removed.begin(), removed.end(), groups[i]) == removed.end())
            kept.push_back(groups[i]);
    return firstThen(std::move(farms), std::move(kept));
}

FarmsSource NetworkGroupListController::farmsWithUpdated(Farm farm, Farm old) const
{
    const auto count = qsizetype(model().size());
    // Captures the list itself, so the count stays right when the controller's list changes before
    // the source is read. When `old` is in no group, the source reads as the list stands.
    return {count, [groups = model(), farm = std::move(farm), old = std::move(old)](qsizetype i) {
                const Farm &current = groups[std::size_t(i)]->model();
                return sameRecord(current, old) ? farm : current;
            }};
}

// Measures the farms as they would be stored and answers whether they fit; an excess is reported
// through refuse before the answer. It reads no member after the wait, so it needs no check that
// the controller still lives.
QCoro::Task<bool> NetworkGroupListController::canStore(FarmsSource farms)
{
    // Storage that takes no change is answered with false before anything is measured, and without
    // a message from here.
    if (!StorageService::takesChange(StorageFile::farms))
        co_return false;
    auto measuring = FarmsService::excessOfAsync(std::move(farms));
    const std::optional<DataFileExcess> excess = co_await std::move(measuring);
    if (excess)
        refuse(*excess);
    co_return !excess;
}

// The user gets a translated message chosen by the kind of excess; the log gets the same facts in
// fixed English.
void NetworkGroupListController::refuse(const DataFileExcess &excess)
{
    NotificationService::instance().add(std::make_shared<ErrorNotification>(
        QStringLiteral("data_files.refused.") + excess.key(), nullptr, 0ms,
        AppNotification::MessageArgs{{QStringLiteral("file"), storageFileName(StorageFile::farms)},
                                     {QStringLiteral("limit"), excess.limitText()}}));
    LoggingService::logger(LoggerNamesEnum::ui)
        .w(QStringLiteral("The network groups were not changed: %1 %2.")
               .arg(storageFileName(StorageFile::farms), excess.text()));
}

// Matches names, measures the result, asks about replaced groups and only then changes the list.
// The size is checked before the question, so that nobody confirms an import that is then refused.
// False means refused, declined or overtaken by the controller's end; true comes once the groups
// have been placed.
QCoro::Task<bool> NetworkGroupListController::importGroups(QList<Farm> farms)
{
    const QPointer self(this);
    NetworkGroupList kept;
    QStringList replaced;
    {
        // Thousands of groups on either side: their names are matched in sets, off the main
        // thread. The groups as they were go with the block: held on, the replaced ones would
        // all be let go on one turn at the end instead of a slice at a time.
        const NetworkGroupList groups = model();
        // The work gets copies of the farms and names, taken here on the main thread, because it
        // must not touch the groups' controllers from another one.
        std::function<ImportMatch()> match = [farms, existing = namesOf(groups)] {
            return ImportMatch::of(farms, existing);
        };
        auto matching = runStorageWork(std::move(match));
        ImportMatch matched = co_await std::move(matching);
        if (!self)
            co_return false;
        kept.reserve(matched.kept.size());
        // The positions belong to the list as it was matched, not to model(), which may have
        // changed during the wait.
        for (const std::size_t i : matched.kept)
            kept.push_back(groups[i]);
        replaced = std::move(matched.replaced);
    }
    auto checking = canStore(firstThen(farms, std::move(kept)));
    const bool storable = co_await std::move(checking);
    if (!storable || !self)
        co_return false;
    if (!replaced.isEmpty()) {
        // The question's window is work enough for a turn of its own.
        co_await nextTurn();
        if (!self)
            co_return false;
        // Shown only when a name is taken; an import of new names alone goes in without a
        // question.
        ConfirmationRequest request{
            .message = i18n::plural(QStringLiteral("network_groups.dialogs.import_replace.message"),
                                    replaced.size(), {{QStringLiteral("groups"), namesText(replaced)}}),
            .title = i18n::tr(QStringLiteral("network_groups.dialogs.import_replace.title")),
            .primaryButtonType = ButtonTypeEnum::warning,
            .positiveButtonText = i18n::tr(QStringLiteral("network_groups.dialogs.import_replace.replace")),
        };
        auto asking = _environment->confirm(std::move(request));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !self)
            co_return false;
    }
    // placeFirst matches the names again with the list as it is by then; `replaced` served the
    // question alone.
    auto adding = addGroups(std::move(farms));
    co_await std::move(adding);
    co_return true;
}

// Both farms come by value, so they stay intact when the group's model, which a caller may have
// passed, is replaced.
void NetworkGroupListController::updateGroup(Farm farm, Farm old)
{
    const auto &groups = model();
    const auto holder = std::find_if(groups.begin(), groups.end(),
                                     [&](const auto &group) { return sameRecord(group->model(), old); });
    // The group left the list while it was being edited: the edit is dropped, with no save and no
    // event.
    if (holder == groups.end())
        return;
    {
        // The group's change would save the list too: the edit stores it once, at once.
        const QScopedValueRollback quiet(_groupSavesHeld, true);
        (*holder)->updateModel(farm);
    }
    saveFarms(true);
    reportEvent(QStringLiteral("edit_network_group"), groupDetails(farm));
}

// The farm comes by value, as the event still reads it after its group has been let go.
void NetworkGroupListController::removeGroup(Farm farm)
{
    NetworkGroupList groups = model();
    const auto removed = std::find_if(groups.begin(), groups.end(),
                                      [&](const auto &group) { return sameRecord(group->model(), farm); });
    if (removed == groups.end())
        return;
    // Released while the iterator still points to it; erase makes the iterator invalid.
    releaseGroup(*removed);
    groups.erase(removed);
    publish(std::move(groups), true);
    reportEvent(QStringLiteral("delete_network_group"), groupDetails(farm));
}

QCoro::Task<void> NetworkGroupListController::removeGroups(NetworkGroupList removed)
{
    const QPointer self(this);
    ConfirmationRequest request{
        .message = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.selected_deleted")),
        .title = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.remove_selected_ranges")),
        .primaryButtonType = ButtonTypeEnum::danger,
        .positiveButtonText = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.remove")),
    };
    auto asking = _environment->confirm(std::move(request));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || isDisposed())
        co_return;
    // Read after the answer, so that groups added or moved while the question was open are kept as
    // they are.
    NetworkGroupList groups = model();
    std::erase_if(groups, [&](const auto &group) {
        return std::find(removed.begin(), removed.end(), group) != removed.end();
    });
    // Goes through the groups asked about, including one that has left the list meanwhile; the
    // isDisposed test in releaseFrom keeps it from being disposed twice.
    for (const auto &group : removed)
        releaseGroup(group);
    updateModel(std::move(groups));
}

QCoro::Task<void> NetworkGroupListController::removeAllGroups()
{
    const QPointer self(this);
    const QString key = QStringLiteral("network_groups.dialogs.remove_group.remove_all_ranges");
    ConfirmationRequest request{
        .message = i18n::tr(key),
        .title = i18n::tr(key),
        .primaryButtonType = ButtonTypeEnum::danger,
        .positiveButtonText = i18n::tr(QStringLiteral("network_groups.dialogs.remove_group.remove_all")),
    };
    auto asking = _environment->confirm(std::move(request));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || isDisposed())
        co_return;
    // Takes the list as it is at the answer, so groups added while the question was open go too.
    for (const auto &group : model())
        releaseGroup(group);
    updateModel({});
    reportEvent(QStringLiteral("delete_all_network_group"));
}

// `newIndex` is the gap to drop into, counted before the group is taken out, so it may equal the
// count. Moving 0 to 3 in A, B, C, D takes A out and inserts it at 2, which gives B, C, A, D.
// Moving 3 to 1 needs no correction and gives A, D, B, C.
void NetworkGroupListController::reorderItem(int oldIndex, int newIndex)
{
    NetworkGroupList groups = model();
    const int count = int(groups.size());
    if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
        return;
    auto moved = groups[oldIndex];
    groups.erase(groups.begin() + oldIndex);
    groups.insert(groups.begin() + (oldIndex < newIndex ? newIndex - 1 : newIndex), std::move(moved));
    updateModel(std::move(groups));
}

QCoro::Task<void> NetworkGroupListController::dropStatistics(std::optional<NetworkGroupList> groups)
{
    const QPointer self(this);
    ConfirmationRequest request{
        .message = i18n::tr(QStringLiteral("network_groups.dialogs.drop_statistics.message")),
        .title = i18n::tr(QStringLiteral("network_groups.dialogs.drop_statistics.title")),
        .primaryButtonType = ButtonTypeEnum::warning,
    };
    auto asking = _environment->confirm(std::move(request));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || isDisposed())
        co_return;
    for (const auto &group : groups ? *groups : model()) {
        // The copy shares its summary with the group's farm, so clearing it here clears the
        // group's figures as well.
        Farm farm = group->model();
        farm.setSummary(std::nullopt);
    }
    // The groups are the same, but publishing them again recomputes the totals and saves the
    // cleared farms at once.
    updateModel(model());
}

QByteArray NetworkGroupListController::exportContent(const QList<Farm> &farms)
{
    // A list even for a single farm; the import reads that form as well as a lone group.
    Json list = Json::array();
    for (const Farm &farm : farms)
        list.push_back(withoutSecrets(farm).toJson());
    return QByteArray::fromStdString(list.dump(4));
}

// One chosen group named "North Hall" gives a name that starts with "North-Hall-" and goes on with
// the time. An export of the whole list keeps the general prefix even when it holds one group. The
// time is written without colons, which Windows does not allow in file names.
QString NetworkGroupListController::exportFileName(const QList<Farm> &farms, bool allGroups,
                                                   const QDateTime &now)
{
    QString prefix = QStringLiteral("rigdeck-groups");
    if (!allGroups && farms.size() == 1)
        prefix = QString(farms.first().name()).replace(QLatin1Char(' '), QLatin1Char('-'));
    return prefix + QLatin1Char('-') + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
           QStringLiteral(".json");
}

QString NetworkGroupListController::namesText(const QStringList &names)
{
    QString text = names.mid(0, shownNames).join(QStringLiteral(", "));
    // Zero or less when the names fit within shownNames, and then nothing is appended.
    if (const qsizetype more = names.size() - shownNames; more > 0)
        text += QLatin1Char(' ') + i18n::plural(QStringLiteral("common.and_more"), double(more));
    return text;
}

QCoro::Task<void> NetworkGroupListController::exportGroups(std::optional<QList<Farm>> farms)
{
    // Taken before the dialog opens, so the name carries the time of the request. No member is
    // read after the wait for the dialog, so the controller may go while it is open.
    const QDateTime now = _environment->now();
    const bool allGroups = !farms;
    QList<Farm> exported;
    if (farms) {
        exported = *farms;
    } else {
        for (const auto &group : model())
            exported.append(group->model().reset());
    }
    try {
        // The farms are a parameter and not a capture: parameters live in the coroutine's frame,
        // while captures would go with the temporary lambda before the content is asked for.
        auto content = [](QList<Farm> farms) -> QCoro::Task<QString> {
            co_return QString::fromUtf8(exportContent(farms));
        }(exported);
        const FileDialogs::Filter jsonFiles{.allowedExtensions = {QStringLiteral("json")},
                                            .type = FilePickerType::custom};
        auto saving = SafeFilePicker::saveFile(
            std::move(content), i18n::tr(QStringLiteral("network_groups.dialogs.export_dialog_title")),
            exportFileName(exported, allGroups, now), jsonFiles);
        const auto path = co_await std::move(saving);
        // Without a path nothing was saved, and the export ends without a message.
        if (!path)
            co_return;
        NotificationService::instance().add(std::make_shared<SuccessNotification>(
            QStringLiteral("network_groups.dialogs.export_devices.success")));
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        SafeFilePicker::tellSaveFailed(QStringLiteral("network_groups.dialogs.export_devices.failure"),
                                       std::current_exception());
        LoggingService::logger(LoggerNamesEnum::exceptions)
            .e(QStringLiteral("Group list export error: ") + error, error);
    }
}

void NetworkGroupListController::import()
{
    _environment->openImport(*this);
}

void NetworkGroupListController::changeAllRangesSelectionStates(bool selected)
{
    // Goes through a copy, because setSelected notifies the group's and the list's listeners each
    // time, and one that changed the list would break the iteration.
    for (const auto &group : NetworkGroupList(model()))
        group->setSelected(selected);
    notifyListeners();
}

bool NetworkGroupListController::hasSelectedGroup() const
{
    return std::any_of(model().begin(), model().end(), [](const auto &group) { return group->isSelected(); });
}

NetworkGroupList NetworkGroupListController::selectedGroups() const
{
    NetworkGroupList selected;
    std::copy_if(model().begin(), model().end(), std::back_inserter(selected),
                 [](const auto &group) { return group->isSelected(); });
    return selected;
}

// setSelected calls this before it selects the group itself. With 2 to 4 selected, a click on 7
// marks 4 to 6 and a click on 0 marks 0 and 1. Between two selected groups the range starts at the
// first: with 2 and 6 selected, a click on 4 marks 2 and 3.
void NetworkGroupListController::selectRangeTo(const NetworkGroupController &group)
{
    const auto &groups = model();
    int index = -1;
    int first = -1;
    int last = -1;
    for (int i = 0; i < int(groups.size()); ++i) {
        if (groups[i].get() == &group)
            index = i;
        if (groups[i]->isSelected()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // No range without a selection to start from, or for a group that is not in this list.
    if (index < 0 || first < 0)
        return;
    const auto [from, to] = index > last    ? std::pair(last, index)
                            : index < first ? std::pair(index, first)
                                            : std::pair(first, index);
    // The end is left out: it is either the clicked group, which setSelected selects next, or one
    // selected already. markSelected is used because setSelected would apply the Shift rule again
    // for each group.
    for (int i = from; i < to; ++i)
        groups[i]->markSelected();
}

// The statistics loop.

bool NetworkGroupListController::loopRuns(quint64 generation) const
{
    // A loop ends when the controller is disposed, when a newer loop has taken over or when
    // refreshing was switched off.
    return !isDisposed() && generation == _loopGeneration && _isRefreshing.value();
}

void NetworkGroupListController::startLoop()
{
    if (_loopStop)
        _loopStop->abort(); // the loop that runs starts no further group, wait or pass
    _loopStop = std::make_unique<IsolateAbortController>();
    // The old loop may still be waiting for its last refreshes; when it resumes, the new number
    // tells it that it has been replaced.
    const quint64 generation = ++_loopGeneration;
    // Set before the loop is called: the coroutine runs at once up to its first wait and would end
    // straight away if it found the flag off.
    _isRefreshing.add(true);
    cycleDetailsRefresh(generation, _loopStop->signal());
}

QCoro::Task<void> NetworkGroupListController::cycleDetailsRefresh(quint64 generation, IsolateAbortSignal stop)
{
    const QPointer self(this);
    while (self && loopRuns(generation)) {
        // A stop by the user holds for the pass it was made in; the next pass takes the group in
        // again.
        resetUserAbortionFlag();
        auto pass = refreshDetails(std::nullopt, generation, stop);
        const bool startedAny = co_await std::move(pass);
        if (!self || !loopRuns(generation))
            break;
        // A stored negative interval waits as none; a pass that scanned nothing is followed by
        // a pause all the same, so that an idle loop does not spin.
        auto pause = std::max(_updateDuration.value(), std::chrono::seconds(0));
        if (!startedAny)
            pause = std::max(pause, std::chrono::seconds(delayBetweenStarts));
        if (pause.count() > 0) {
            auto waiting = clockWait(_environment->clock(), pause, stop);
            // An aborted wait gives false, which ends the loop without waiting out the rest of the
            // pause.
            if (!co_await std::move(waiting))
                break;
        }
    }
    // Only the current loop may switch the flag off. An older one that ends late would otherwise
    // show its successor as stopped.
    if (self && generation == _loopGeneration && !isDisposed())
        _isRefreshing.add(false);
}

// Makes one pass over the list and answers whether it started a refresh. With `selected` it takes
// the groups at those positions, autoscan on or not, and does not depend on the loop. Without it,
// it takes the groups with autoscan on and goes on only while refreshing does, for a given
// generation only while that loop is the current one.
QCoro::Task<bool> NetworkGroupListController::refreshDetails(std::optional<QList<int>> selected,
                                                             std::optional<quint64> generation,
                                                             IsolateAbortSignal stop)
{
    const QPointer self(this);
    // Held here, as the waits below may outlast the controller.
    const auto clock = _environment->clock();
    const auto running = std::make_shared<PassSlots>();
    bool startedAny = false;
    int index = 0;
    // The size is read anew each time round, because the list can change during any of the waits.
    while (self && !isDisposed() && index < int(model().size())) {
        if (!selected && !(generation ? loopRuns(*generation) : _isRefreshing.value()))
            break;
        const auto group = model()[index];
        const bool takesPart = selected ? selected->contains(index) : group->enabled();
        if (!takesPart || group->statisticsTask() || group->statisticsService()) {
            ++index; // passed over at no cost; a group refreshing already is never refreshed twice
            continue;
        }
        // refreshStats would pass over the group too, but it would then count as started and cost
        // a slot and a wait.
        if (group->abortedByUser()) {
            group->setAbortedByUser(false);
            ++index;
            continue;
        }
        if (running->full()) {
            co_await running->nextFree();
            continue; // the list may have changed meanwhile: look at this index again
        }
        // The refresh begins within this call and sets the group's service and task before its
        // first wait, so another pass already finds the group busy.
        running->start(group->refreshStats());
        startedAny = true;
        ++index;
        auto waiting = clockWait(clock, std::chrono::milliseconds(delayBetweenStarts), stop);
        if (!co_await std::move(waiting))
            break;
    }
    // A stopped pass waits for its refreshes as well, so it completes only after they have.
    // Nothing of the controller is used from here on.
    co_await running->allDone();
    co_return startedAny;
}

void NetworkGroupListController::resetUserAbortionFlag()
{
    for (const auto &group : model())
        group->setAbortedByUser(false);
}

void NetworkGroupListController::stopRefreshing(bool byUser)
{
    // Switched off before the abort, so that a loop woken by it already finds that it has to end.
    _isRefreshing.add(false);
    if (_loopStop)
        _loopStop->abort();
    for (const auto &group : model()) {
        if (group->isOpened())
            continue;
        // With `byUser` the rest of a running pass leaves these groups out; without it, marks from
        // an earlier stop are cleared, so that a new loop takes them in.
        group->setAbortedByUser(byUser);
        if (const auto &task = group->statisticsTask())
            task->abort(byUser);
    }
}

void NetworkGroupListController::refreshSelected()
{
    // Positions are collected before the selection is cleared below, and the pass works from this
    // copy.
    QList<int> indices;
    for (int i = 0; i < int(model().size()); ++i)
        if (model()[i]->isSelected())
            indices.append(i);
    resetUserAbortionFlag();
    // Not awaited: the pass runs on by itself. It waits on the controller's own signal, so
    // stopping the loop does not end a pass over selected groups. With nothing selected it is an
    // ordinary pass, which starts refreshes only while the loop is on.
    refreshDetails(indices.isEmpty() ? std::nullopt : std::optional(indices), std::nullopt,
                   _disposed.signal());
    changeAllRangesSelectionStates(false);
}

// With nothing selected the stop is for the whole list. The loop itself goes on, and the marked
// groups are left out until its next pass clears the marks.
void NetworkGroupListController::stopRefreshingSelected()
{
    NetworkGroupList groups = selectedGroups();
    if (groups.empty())
        groups = model();
    for (const auto &group : groups) {
        if (group->isOpened())
            continue;
        group->setAbortedByUser(true);
        if (const auto &task = group->statisticsTask())
            task->abort(true);
    }
    changeAllRangesSelectionStates(false);
}

void NetworkGroupListController::stopStatisticsRefreshing()
{
    stopRefreshing(true);
}

void NetworkGroupListController::refreshStatistics()
{
    if (isDisposed())
        return;
    // Not a stop by the user, or the new loop could pass over the groups. A group whose aborted
    // scan has not ended yet is still busy and is left to a later pass.
    stopRefreshing(false);
    startLoop();
}

void NetworkGroupListController::setUpdateDuration(std::chrono::seconds duration)
{
    if (isDisposed())
        return;
    // Stored before the restart. The running pause was made with the old duration, so the loop
    // starts over with a pass instead of waiting that pause out.
    _updateDuration.add(duration);
    UiDialogConstants::currentOrDefaults().updateWith(
        {.groupStatisticRefreshIntervalSeconds = int(duration.count()), .urgent = true});
    stopRefreshing(false);
    startLoop();
}

void NetworkGroupListController::dispose()
{
    if (isDisposed())
        return;
    _loginRecorder.stop();
    if (_tickerHandle)
        if (TimerService *ticker = TimerService::instance())
            ticker->removeHandler(*_tickerHandle, 1);
    _tickerHandle.reset();
    // Makes the running loop outdated at once, as isDisposed() turns true only at the end of this
    // method.
    ++_loopGeneration;
    if (_loopStop)
        _loopStop->abort();
    // Ends the waits of passes started by refreshSelected, which do not listen to the loop's
    // signal.
    _disposed.abort();
    for (const auto &group : model()) {
        // Disconnected before the group is disposed: isDisposed() is still false, so a
        // notification from it would reach groupListener and save the list.
        disconnect(group.get(), nullptr, this, nullptr);
        group->dispose();
    }
    _summary.close();
    _updateDuration.close();
    _isRefreshing.close();
    // Comes last, since the steps above still read the model.
    AppController<NetworkGroupList>::dispose();
}
