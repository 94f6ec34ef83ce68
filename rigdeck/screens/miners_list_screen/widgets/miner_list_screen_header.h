#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <QTimer>

class AppHeaderInfo;
class MinerListController;
class MinerListProgressBar;
class QLabel;
class QVBoxLayout;
class UiMenuButton;
class UiText;

// The list's header: back, the group (with the change-group menu), the live totals of the
// visible devices (a click filters or clears), the hash rate and power from 170 and 180 u2,
// and the view, filter, export and group-menu buttons, with the progress bar below. Its
// widgets are made for the window's width step and theme; the list's changes and results
// update them in place, so that a press, a hover or an open menu of the header outlives them.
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
    // A figure of the header whose value is a number and its unit.
    struct FigureCell {
        AppHeaderInfo *cell;
        QLabel *number;
        QLabel *unit;
    };

    // Makes the widgets for the width step and theme, then shows the list's values in them.
    void rebuild();
    // Shows the list's values in the widgets as they are.
    void refresh();
    int widthStep() const;

    MinerListController &_list;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    MinerListProgressBar *_progress = nullptr;
    AppHeaderInfo *_group = nullptr;
    std::vector<AppHeaderInfo *> _counts;
    std::vector<FigureCell> _figures;
    UiText *_filterCount = nullptr;
    // The view, filter and group menus, and the export button: enabled only while the group
    // has rows.
    std::vector<UiMenuButton *> _menus;
    QWidget *_export = nullptr;
    Subscription _binding;
    Subscription _results;
    // The list's changes and results come in bursts; the header follows once after them.
    QTimer _refreshSoon;
    int _step = -1;
};
