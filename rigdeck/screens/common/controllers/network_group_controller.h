#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/farm.h"
#include "util/streams/stream_subject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class DiscoverTask;
class MinersService;
class NetworkGroupListController;

// What one group's refresh and one pass of the statistics loop complete with; callers only
// wait for it.
struct GroupStatsRefreshingResult { };

// One network group of the groups screen: its farm (replaced when statistics arrive or the
// group is edited), its selection, its statistics refresh with the refresh's progress, and
// the way into its miners list.
//
// Shared: the list, a running refresh or pass, the miners list and an open menu or dialog may
// each hold it, and it stays usable, disposed or not, until the last lets go. Once disposed
// it publishes and notifies nothing, so a refresh that ends after its group went does nothing.
// Main thread only.
class NetworkGroupController : public AppController<Farm>,
                               public std::enable_shared_from_this<NetworkGroupController> {
public:
    NetworkGroupController(Farm farm, NetworkGroupListController *list);
    ~NetworkGroupController() override;

    NetworkGroupListController *list() const;

    const std::optional<DevicesSummary> &summary() const { return model().summary(); }
    // Stores a scan's totals; a scan that found nothing keeps the last figures, marked offline
    // at the time of the empty scan. None changes nothing.
    void setSummary(const std::optional<DevicesSummary> &summary);

    // The autoscan switch: the loop refreshes only the groups that have it on. Switching it off
    // aborts a running refresh.
    bool enabled() const { return model().autoscanEnabled(); }
    void setEnabled(bool enabled);

    // 0 to 1 while a refresh runs, else 0.
    const StreamSubject<double> &progressSubject() const { return _progress; }
    Stream<double> progressStream() const { return _progress.stream(); }
    const StreamSubject<bool> &selectedSubject() const { return _selected; }
    bool isSelected() const { return _selected.value(); }

    // The service of the running refresh; it stays set while the group is open in the miners
    // list that took it over.
    const std::shared_ptr<MinersService> &statisticsService() const { return _statisticsService; }
    const std::shared_ptr<DiscoverTask> &statisticsTask() const { return _statisticsTask; }
    // The miners list opened on this group shows the running refresh's scan instead of its
    // own: it takes the service, and from then on disposes it; the refresh ends without
    // touching it. None when no refresh runs.
    std::shared_ptr<MinersService> takeOverStatisticsService();
    // The miners list lets go of the service it took over (it closes or shows another group):
    // the group forgets it, so that its next refresh makes a new one.
    void releaseStatisticsService(const std::shared_ptr<MinersService> &service);

    bool isOpened() const { return _isOpened; }
    // A group stopped by the user is passed over once by the running pass.
    bool abortedByUser() const { return _abortedByUser; }
    void setAbortedByUser(bool aborted) { _abortedByUser = aborted; }

    // Scans the group once for its totals, a fifth of the parallel task count at a time. A
    // failed or aborted scan keeps the last totals. Completes at once while the group's
    // statistics are refreshing already or the group was stopped by the user.
    QCoro::Task<GroupStatsRefreshingResult> refreshStats();
    // Stops the running refresh (not while the group is open).
    void abortStatsRefreshing(bool byUser);

    // With Shift held, selecting also selects the groups between the selection and this one.
    void setSelected(bool selected);
    // A click on the card: opens the group with Ctrl held, else flips its selection.
    void handleGroupClick();
    // Stops the loop and the other groups' refreshes, shows the group in the miners list and
    // completes when that list has closed.
    QCoro::Task<void> openGroup();

    void dispose() override;

    // Marks the group selected without the range rule (the list's range selection).
    void markSelected();

private:
    // Publishes the refresh's progress and tells the list.
    void setProgress(double progress);

    QPointer<NetworkGroupListController> _list;
    StreamSubject<double> _progress{0.0};
    StreamSubject<bool> _selected{false};
    std::shared_ptr<MinersService> _statisticsService;
    std::shared_ptr<DiscoverTask> _statisticsTask;
    bool _serviceTakenOver = false;
    bool _isOpened = false;
    bool _abortedByUser = false;
};
