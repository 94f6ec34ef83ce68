#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QTimer>

class MinerListController;
class MinerListProgressBar;
class QVBoxLayout;

// The list's header: back, the group (with the change-group menu), the live totals of the
// visible devices (a click filters or clears), the hash rate and power from 170 and 180 u2,
// and the view, filter, export and group-menu buttons, with the progress bar below. Rebuilt
// when the list notifies or a list result comes, and when the window crosses a width step.
class MinerListScreenHeader : public UiThemedWidget {
    Q_OBJECT

public:
    explicit MinerListScreenHeader(MinerListController &list, QWidget *parent = nullptr);
    ~MinerListScreenHeader() override;

    // The width steps, in u2, at which the header changes.
    static constexpr double hashrateFrom = 170, powerFrom = 180, sharesFrom = 200, iconsFrom = 220,
                            labelsFrom = 240;
    // A share of the devices for a header cell: 0 without a summary, figures or devices.
    static double share(std::optional<int> count, std::optional<int> deviceCount);

    MinerListProgressBar *progressBar() const { return _progress; }
    QWidget *content() const { return _content; }

protected:
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    int widthStep() const;

    MinerListController &_list;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    MinerListProgressBar *_progress = nullptr;
    Subscription _results;
    // The list's changes and results come in bursts; the header is built again once after them.
    QTimer _rebuildSoon;
    int _step = -1;
};
