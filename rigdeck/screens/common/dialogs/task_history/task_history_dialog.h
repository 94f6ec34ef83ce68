#pragma once

#include "screens/common/app_dialogs.h"
#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TaskHistoryDialogController;
class TaskHistoryItem;
class TaskHistoryItemController;
class UiButton;
class UiMenuButton;
class UiTag;

// The task history panel of the side drawer: the header with the total, the group filter and
// the clear button, then the entries, newest first, or the empty view. Entries are kept per item
// controller, so a republication moves, adds or drops entries and refreshes the others in place.
class TaskHistoryDialog : public UiThemedWidget {
    Q_OBJECT

public:
    explicit TaskHistoryDialog(TaskHistoryDialogController &controller, QWidget *parent = nullptr);
    ~TaskHistoryDialog() override;

    // What tests read and press.
    std::vector<TaskHistoryItem *> items() const;
    UiTag *totalTag() const { return _total; }
    UiButton *clearButton() const { return _clear; }
    UiMenuButton *groupSelector() const { return _selector; }
    const QString &selectorText() const { return _selectorText; }
    bool isEmptyShown() const;

protected:
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A long history is made a few entries a turn of the loop, the first ones (those in view) at
    // once, so that the panel shows at once and the window keeps answering.
    static constexpr size_t madeAtOnce = 8;
    // Tasks that end together, as those of one batch do, turn their entries to the ended ones a
    // few a turn too (each turn also lays out the list and paints what changed in view).
    static constexpr int readAtOnce = 4;
    static constexpr int listMargin = 12;

    // Where the keyboard was last in the list: an entry's control, by name.
    struct KeyboardPlace {
        QPointer<TaskHistoryItem> entry;
        size_t index;
        QString control;
    };

    void rebuild();
    // Tab goes through the entries top to bottom, after the controls above the list.
    void orderTabStops();
    void continueLater();
    void refreshHeader();
    void keepRoomForTheScrollBar();
    void followKeyboard(QWidget *from, QWidget *to);
    // The entry `widget` is part of; null for one outside every entry.
    TaskHistoryItem *entryOf(QWidget *widget) const;
    void giveKeyboardBack(const KeyboardPlace &place);

    TaskHistoryDialogController &_controller;
    UiTag *_total;
    UiButton *_clear;
    UiButton *_selectorField = nullptr;
    QString _selectorText;
    UiMenuButton *_selector;
    QStackedWidget *_pages;
    QScrollArea *_scroll;
    QVBoxLayout *_list;
    std::map<const TaskHistoryItemController *, QPointer<TaskHistoryItem>> _items;
    // The entries the last rebuild was given, in their order.
    std::vector<const TaskHistoryItemController *> _shownKeys;
    size_t _madeLimit = 2 * madeAtOnce;
    int _readsLeft = readAtOnce;
    bool _continuing = false;
    std::optional<KeyboardPlace> _keyboardPlace;
    Subscription _history;
};

// The task history of the app screen: one controller for the screen's life, a panel per
// drawer opening.
class TaskHistoryPanelLink : public TaskHistoryLink {
public:
    TaskHistoryPanelLink();
    ~TaskHistoryPanelLink() override;
    StreamSubject<UiStatus> &statusSubject() override;
    void setViewed() override;
    QWidget *createPanel() override;
    TaskHistoryDialogController &controller() const { return *_controller; }

private:
    std::unique_ptr<TaskHistoryDialogController> _controller;
};
