/*
 * Shows the dialog of stored pool and filter presets, one tab for each kind, and builds the rich
 * text that sums up a filter preset. A tab's page is made when first shown and owns a controller
 * that keeps the ticks and stores edits through PresetsService. Clicks change the controller,
 * whose changed signal runs the page's refresh(); that sets ticks in place and rebuilds the rows
 * when the list of names differs. Rows are created and deleted in portions over several event loop
 * turns, and a generation count discards portions of an outdated list. Questions and the pool
 * editor run as coroutines, so their parameters are copies or guarded pointers.
 */
#include "screens/common/dialogs/presets_center/presets_center.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_preset_dialog/edit_preset_dialog.h"
#include "screens/common/dialogs/pool_change_dialog/pool_change_dialog.h"
#include "screens/common/dialogs/pool_change_dialog/pool_preset_views.h"
#include "screens/common/dialogs/presets_center/preset_center_tab_controller.h"
#include "screens/common/dialogs/task_dialog_parts.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_choice_card.h"
#include "screens/common/widgets/late_scroll_area.h"
#include "services/presets_service/presets_service.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace presets_center {

namespace {

// Not `tr`: inside the widgets below that would be QObject's own.
QString text(const char *key)
{
    return i18n::tr(QString::fromLatin1(key));
}

// One preset's row: a rounded box, accented while ticked, with the tick, the name and
// description, the summary and the menu of edit and delete.
class PresetCenterRow : public AppChoiceCard {
public:
    // The toggle callback goes to the card and to the checkbox, so both lead to the same action.
    // It is copied into the base rather than moved, because the checkbox connection needs it
    // afterwards. The owner sets the resulting state through setSelected().
    PresetCenterRow(const UiThemePtr &theme, const QString &name, const std::optional<QString> &description,
                    QWidget *summary, std::function<void()> onToggle, std::function<void()> onEdit,
                    std::function<void()> onDelete)
        : AppChoiceCard(onToggle), _check(new UiCheckbox(false))
    {
        setObjectName(QStringLiteral("preset:") + name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 6, 4);
        QObject::connect(_check, &UiCheckbox::changed, this, [onToggle] { onToggle(); });
        row->addWidget(_check);
        auto *names = new QVBoxLayout;
        names->setSpacing(0);
        auto *title = new UiText(name);
        title->setStyleSelector([](const UiTextStyles &s) { return s.subtitle().small; });
        title->setColor(theme->colorScheme().text().primary());
        title->setMaxLines(1);
        title->setOverflow(UiTextOverflow::ellipsis);
        names->addWidget(title);
        // A missing description and an empty one are treated alike: the row has just its name.
        if (description && !description->isEmpty()) {
            auto *line = new UiText(*description);
            line->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
            line->setColor(theme->colorScheme().text().secondary());
            line->setMaxLines(1);
            line->setOverflow(UiTextOverflow::ellipsis);
            names->addWidget(line);
        }
        row->addLayout(names, 1);
        // An empty widget stands in for a null summary, so the menu keeps its place at the right.
        // Names and summary share the free width 1 : 3, for instance 100 and 300 of 400 pixels.
        row->addWidget(summary ? summary : new QWidget, 3);
        // The callbacks are moved into the builder but copied from there into the items, so the
        // builder still has them if it is run again.
        auto *menu =
            new UiMenuButton({.menuBuilder =
                                  [theme, onEdit = std::move(onEdit), onDelete = std::move(onDelete)](
                                      const PopoverMenuContentBuilderParams &params) {
                                      auto *items = new QWidget;
                                      auto *column = new QVBoxLayout(items);
                                      column->setContentsMargins(0, 0, 0, 0);
                                      column->setSpacing(0);
                                      auto *edit = new UiMenuListItem(text("common.edit"));
                                      edit->setObjectName(QStringLiteral("common.edit"));
                                      edit->setIcon(AppIcons::edit);
                                      edit->setOnTap([onEdit, close = params.close] {
                                          // The popover is closed before the action starts, since
                                          // editing opens a dialog of its own.
                                          close();
                                          onEdit();
                                      });
                                      auto *remove = new UiMenuListItem(text("common.delete"));
                                      remove->setObjectName(QStringLiteral("common.delete"));
                                      remove->setIcon(AppIcons::remove);
                                      remove->setColor(theme->colorScheme().danger().main);
                                      remove->setOnTap([onDelete, close = params.close] {
                                          close();
                                          onDelete();
                                      });
                                      column->addWidget(edit);
                                      column->addWidget(remove);
                                      return items;
                                  },
                              .alignment = PopoverAlignment::bottomRight(),
                              .theme = theme});
        menu->setObjectName(QStringLiteral("row-menu"));
        row->addWidget(menu);
        // The height follows the theme's scale at construction and is cut to whole pixels.
        setFixedHeight(int(9 * theme->size().u2()));
    }

    // Its height is fixed: the list need not ask each row's texts for a height at the list's
    // width whenever rows come, which grew with every screenful added.
    bool hasHeightForWidth() const override { return false; }

    // Brings the row in line with the controller; it reports nothing back.
    void setSelected(bool selected)
    {
        if (_check->value() != selected) {
            // Without the blocker, setting the value would emit changed, which calls onToggle. The
            // controller would then flip the very tick being shown and notify again.
            const QSignalBlocker quiet(_check);
            _check->setValue(selected);
        }
        // Stands outside the test above: after a click on the checkbox itself its value already
        // matches, but the card's accent may not.
        setChosen(selected);
    }

private:
    UiCheckbox *_check;
};

// Overloads on the preset type let PresetCenterTab be written once for both kinds. The unnamed
// theme is there to keep the signatures alike.
QWidget *summaryOf(const PoolPreset &preset, const UiTheme &)
{
    return pool_preset_views::poolPresetRepresentation(preset, true);
}

// The colours are taken from the theme when the text is built. Two lines with an ellipsis keep a
// long filter within the row's fixed height.
QWidget *summaryOf(const FilterPreset &preset, const UiTheme &theme)
{
    auto *text = new UiText;
    text->setObjectName(QStringLiteral("filter-summary"));
    text->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
    text->setMaxLines(2);
    text->setOverflow(UiTextOverflow::ellipsis);
    text->setTextSpan(filterPresetRepresentation(preset, theme));
    return text;
}

// The tab follows what the pool change dialog stores.
QCoro::Task<void> editPoolPreset(QPointer<QWidget> context, std::optional<PoolPreset> preset)
{
    // The controller lives in the coroutine's frame and is lent to the dialog by reference.
    // Waiting for the dialog below keeps that frame, and so the controller, alive until the dialog
    // is done. An empty preset stands for creating a new one.
    EditPresetDialogController controller(UiTheme::of(context), std::move(preset));
    auto dialog = pool_change_dialog::show(context, controller);
    co_await std::move(dialog);
}

// The tab is not needed here: the dialog does the storing, and the tab's controller hears of it by
// following the service. The parameter keeps the call the same for both preset kinds.
void editPreset(QWidget *context, PresetCenterTabController<PoolPreset> &, const PoolPreset &preset)
{
    // The returned task is dropped on purpose of the call: a QCoro task starts at once and runs on
    // without its handle. The preset is copied into the frame, so the reference passed in need not
    // last.
    editPoolPreset(context, preset);
}

// Unlike the pool variant, this hands over the tab's own preset controller for the dialog to work
// with.
void editPreset(QWidget *context, PresetCenterTabController<FilterPreset> &tab, const FilterPreset &preset)
{
    edit_preset_dialog::show(context, tab.presetController(), std::optional(preset));
}

// The question before presets go: removals always ask, Ctrl held or not.
ConfirmationRequest deleteQuestion(QString message, const char *titleKey)
{
    return {.message = std::move(message),
            .title = text(titleKey),
            .icon = AppIcons::remove,
            .primaryButtonType = ButtonTypeEnum::danger,
            .ctrlConfirms = false};
}

// Parameters are taken by value because the coroutine outlives the click that started it.
// Meanwhile the row that supplied the preset may have been rebuilt and the tab closed.
template <typename P>
QCoro::Task<void> deleteAfterAsking(QPointer<QWidget> context, QPointer<PresetCenterTabController<P>> tab,
                                    P preset)
{
    auto asking = showConfirmationDialog(
        deleteQuestion(
            i18n::trArgs(QStringLiteral("presets_center_dialog.delete_prompt_message"), {preset.name}),
            "presets_center_dialog.delete_prompt_title"),
        context);
    // The tab is checked after the wait, not before it, as it may vanish while the question is
    // open. An answer other than true deletes nothing.
    if (co_await std::move(asking) == true && tab)
        tab->deletePreset(preset);
}

// No names are passed along: the ticks are read once the answer is in. Presets that disappeared in
// the meantime have lost their ticks by then, and if none are left the controller's bunchDelete()
// returns without storing.
template <typename P>
QCoro::Task<void> bunchDeleteAfterAsking(QPointer<QWidget> context,
                                         QPointer<PresetCenterTabController<P>> tab)
{
    auto asking =
        showConfirmationDialog(deleteQuestion(text("presets_center_dialog.delete_selected_prompt_message"),
                                              "presets_center_dialog.delete_selected_prompt_title"),
                               context);
    if (co_await std::move(asking) == true && tab)
        tab->bunchDelete();
}

// A tab's page: select and deselect all, new preset or delete selected, and the rows. Rows are
// made when presets come or go; ticks and buttons follow in place.
template <typename P>
class PresetCenterTab : public QWidget {
public:
    // In `parent` from the start: its rows measure themed texts as they come.
    // The stored presets of `kind`, followed through every change made anywhere.
    PresetCenterTab(QWidget *parent, UiThemePtr theme, NamedMap<P> PresetsStorageDto::*kind,
                    typename PresetCenterTabController<P>::Store store, bool creationOffered)
        : QWidget(parent), _theme(std::move(theme)),
          _controller(new PresetCenterTabController<P>(PresetsService::instance().presets().*kind,
                                                       std::move(store), creationOffered, this))
    {
        // The same member pointer picks the starting map and the changes to follow, so an edit
        // stored by another dialog reaches this tab as well.
        _controller->presetController().follow(PresetsService::instance().changes(), kind);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        // The translation key doubles as the button's object name. Capturing by reference is
        // enough, since the helper is used only within this constructor.
        const auto button = [&](const char *key, UiIconGlyph icon, ButtonTypeEnum type,
                                std::function<void()> action) {
            auto *b =
                appButton({.label = text(key), .icon = icon, .type = type, .onPressed = std::move(action)});
            b->setObjectName(QString::fromLatin1(key));
            return b;
        };
        // Selecting works on the controller's presets, not on the widgets, so it includes presets
        // whose rows are still to be made.
        top->addWidget(button("common.select_all", AppIcons::selectAll, ButtonTypeEnum::info,
                              [this] { _controller->selectAll(); }));
        top->addWidget(button("common.deselect_all", AppIcons::deselectAll, ButtonTypeEnum::info,
                              [this] { _controller->deselectAll(); }));
        top->addStretch(1);
        _newPreset = button("presets_center_dialog.new_preset", AppIcons::add, ButtonTypeEnum::primary,
                            [this] { newPreset(); });
        _deleteSelected =
            button("presets_center_dialog.delete_selected", AppIcons::remove, ButtonTypeEnum::danger,
                   [this] { bunchDeleteAfterAsking<P>(this, _controller); });
        top->addWidget(_newPreset);
        top->addWidget(_deleteSelected);
        column->addLayout(top);
        auto *list = new QWidget;
        _blocks = new QVBoxLayout(list);
        _blocks->setContentsMargins(0, 10, 0, 10);
        _blocks->setSpacing(0);
        // The stretch has to be there before the first block: newBlock() inserts right in front of
        // the last item. It also keeps a short list at the top.
        _blocks->addStretch(1);
        // The first block starts empty and is filled by the first rebuild, which finds no rows to
        // retire and therefore keeps it.
        _block = newBlock();
        // One of the two shows at a time. Not pages of a stack: switching pages walks every
        // widget below them, the old rows still retiring among them, twice.
        _list = lateScrollArea(list);
        _empty = pool_preset_views::presetsCenterEmpty(*_theme);
        column->addWidget(_list, 1);
        column->addWidget(_empty, 1);
        QObject::connect(_controller, &AppChangeNotifier::changed, this, [this] { refresh(); });
        // Fills the page for the first time; later runs come from the controller's signal.
        refresh();
    }

    PresetCenterTabController<P> &controller() const { return *_controller; }

private:
    // For filters the body compiles to nothing. Their tab is created without the offer to create,
    // so the button leading here stays hidden there.
    void newPreset()
    {
        if constexpr (std::is_same_v<P, PoolPreset>)
            editPoolPreset(this, std::nullopt);
    }

    // Separates costly changes from cheap ones: another list of names replaces the rows, while a
    // tick just updates those that exist.
    void refresh()
    {
        const auto &presets = _controller->presets();
        QStringList names;
        for (const auto &entry : presets)
            names << entry.first;
        // The comparison covers names and their order. Going from a, b to a, c rebuilds, whereas
        // ticking a does not. An empty list on the first run equals the empty _shown, so nothing
        // is built.
        if (names != _shown)
            rebuildRows(names);
        // Covers the rows made so far; those still pending read their tick in addRows().
        for (const auto &[name, row] : _rowsByName)
            row->setSelected(_controller->isSelected(name));
        _list->setVisible(!presets.empty());
        _empty->setVisible(presets.empty());
        showInPlace(_controller->showsNewPreset() ? _newPreset : _deleteSelected,
                    _controller->showsNewPreset() ? _deleteSelected : _newPreset);
        // Matters where creation is not offered: there the delete button remains visible without
        // ticks and has to be disabled.
        _deleteSelected->setEnabled(_controller->hasSelection());
    }

    // New preset and delete selected take turns in one place: the one that comes takes the
    // keyboard from the one that goes, rather than the dialog looking for the next stop among
    // all its rows.
    static void showInPlace(UiButton *coming, UiButton *going)
    {
        // The order counts. A hidden widget cannot take the focus, so the new button is shown
        // first. Hiding the old one while it still had the focus would make Qt look for the next
        // widget to give it to.
        coming->setVisible(true);
        if (going->hasFocus())
            coming->setFocus(Qt::TabFocusReason);
        going->setVisible(false);
    }

    // The rows of one rebuild, in a block of their own that can be hidden at once.
    QWidget *newBlock()
    {
        // Also redirects _rows to the new block's layout, so rows added from here on land in it.
        // Inserting at count() - 1 keeps the stretch last.
        auto *block = new QWidget;
        _rows = new QVBoxLayout(block);
        _rows->setContentsMargins(0, 0, 0, 0);
        _rows->setSpacing(4);
        _blocks->insertWidget(_blocks->count() - 1, block);
        return block;
    }

    // The rows of the presets as they now stand: the old ones go with their block, a few a
    // turn, and the new ones come a screenful a turn, so that a long list neither holds the
    // window up when it opens nor when it empties.
    void rebuildRows(const QStringList &names)
    {
        // Makes portions still scheduled for the previous list recognise themselves as outdated.
        ++_generation;
        if (!_rowsByName.empty()) {
            // Hiding the block removes the old rows from sight at once, while their deletion is
            // spread out. The timer captures the block's address by value because _block is
            // replaced right after, and it uses the block as context so that it lapses with it.
            _block->hide();
            // Its rows go from the next turn on: hiding them is this turn's share.
            QTimer::singleShot(0, _block, [old = _block] { retire(old); });
            _block = newBlock();
        }
        // Dropped before the rows are deleted in later turns, so refresh() cannot reach a row that
        // is on its way out.
        _rowsByName.clear();
        _shown = names;
        // A copy, because the controller's map may change between two portions.
        _pending.assign(_controller->presets().begin(), _controller->presets().end());
        _pendingAt = 0;
        addRows();
    }

    // Deletes up to rowsPerTurn rows and schedules itself for the rest: 60 rows go as 24, 24 and
    // 12. The block is the timer's context, so nothing runs once it is gone.
    static void retire(QWidget *old)
    {
        const QList<QWidget *> rows = old->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < std::min<qsizetype>(rows.size(), rowsPerTurn); ++i)
            delete rows[i];
        // The size is the count before this turn's deletions. With 24 or fewer the block is now
        // empty and can follow; exactly 24 needs no extra turn.
        if (rows.size() <= rowsPerTurn)
            old->deleteLater();
        else
            QTimer::singleShot(0, old, [old] { retire(old); });
    }

    // Adds the next portion and schedules another while presets are left. For 60 presets
    // _pendingAt moves to 24, 48 and 60; the first portion is made directly within rebuildRows().
    void addRows()
    {
        const UiThemePtr &theme = _theme;
        const QPointer<PresetCenterTabController<P>> tab(_controller);
        // Capped at the list's size, so the last portion may be shorter.
        const std::size_t end = std::min(_pending.size(), _pendingAt + std::size_t(rowsPerTurn));
        for (; _pendingAt < end; ++_pendingAt) {
            const auto &[name, preset] = _pending[_pendingAt];
            // The callbacks copy name and preset, since the bindings refer to entries of _pending,
            // which is cleared after the last portion.
            auto *row = new PresetCenterRow(
                theme, name, preset.description, summaryOf(preset, *theme),
                [tab, name = name] {
                    if (tab)
                        tab->toggle(name);
                },
                [this, preset = preset] { editPreset(this, *_controller, preset); },
                [this, tab, preset = preset] { deleteAfterAsking<P>(this, tab, preset); });
            // Ticks may have changed since the rebuild began, so each new row asks the controller
            // for the present state.
            row->setSelected(_controller->isSelected(name));
            _rows->addWidget(row);
            _rowsByName.emplace_back(name, row);
        }
        if (_pendingAt < _pending.size()) {
            // If a rebuild happens before the timer fires, the generation has moved on, say from 1
            // to 2, and the old call does nothing. Otherwise two chains would both be adding rows.
            // The page as context cancels the timer when it is destroyed.
            QTimer::singleShot(1, this, [this, generation = _generation] {
                if (generation == _generation)
                    addRows();
            });
        } else {
            // The copies are no longer needed once the last row stands.
            _pending.clear();
        }
    }

    UiThemePtr _theme;
    PresetCenterTabController<P> *_controller;
    UiButton *_newPreset;
    UiButton *_deleteSelected;
    QWidget *_list;
    QWidget *_empty;
    static constexpr qsizetype rowsPerTurn = 24;

    QVBoxLayout *_blocks;
    // The block in use; _rows is its layout, and the two have to be replaced together.
    QWidget *_block;
    QVBoxLayout *_rows;
    std::vector<std::pair<QString, P>> _pending;
    std::size_t _pendingAt = 0;
    int _generation = 0;
    // Borrowed pointers in list order; the rows belong to their block. While portions are
    // outstanding it holds fewer entries than _shown.
    std::vector<std::pair<QString, PresetCenterRow *>> _rowsByName;
    // The names of the latest rebuild, including presets whose rows are still pending.
    QStringList _shown;
};

// The tab bar and the two pages; the page of a tab is made when the tab is first shown.
class PresetsCenterView : public QWidget {
public:
    // Choosing the first tab is put off to the next event loop turn; until then the stack has
    // placeholders and _current is 0. An initial tab outside the range is clamped: -1 becomes 0
    // and 5 becomes 1.
    PresetsCenterView(UiThemePtr theme, int initialTab) : _theme(std::move(theme))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(20, 0, 20, 0);
        const std::pair<const char *, UiIconGlyph> tabs[] = {
            {"presets_center_dialog.pools", AppIcons::presets},
            {"presets_center_dialog.filters", AppIcons::range}};
        for (int index = 0; index < 2; ++index) {
            // The index is captured by value, because the loop variable is gone by the time a tab
            // is pressed.
            auto *tab = appButton({.label = text(tabs[index].first),
                                   .icon = tabs[index].second,
                                   .mode = ButtonModeEnum::text,
                                   .onPressed = [this, index] { setTab(index); }});
            tab->setObjectName(QString::fromLatin1(tabs[index].first));
            tab->setFocusPolicy(Qt::StrongFocus);
            _tabs[std::size_t(index)] = tab;
            bar->addWidget(tab);
        }
        bar->addStretch(1);
        column->addLayout(bar);
        column->addWidget(UiDivider::horizontal(0));
        _pages = new QStackedWidget;
        _pages->setContentsMargins(20, 10, 20, 10);
        // Two blank pages reserve the indices 0 and 1, so either tab can be made first and still
        // land at its own index.
        _pages->addWidget(new QWidget);
        _pages->addWidget(new QWidget);
        column->addWidget(_pages, 1);
        // Pages measure their themed texts, which they can once the dialog is in the window.
        QTimer::singleShot(0, this, [this, initialTab] { setTab(std::clamp(initialTab, 0, 1)); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The current tab is underlined in the accent colour.
        const QWidget *tab = _tabs[std::size_t(_current)];
        // The line lies directly below the tab, in this widget's coordinates. A tab of 120 by 40
        // at (20, 0) gets a bar of 120 by 2 at (20, 40).
        QPainter painter(this);
        const QRect under(tab->mapTo(this, QPoint(0, tab->height())), QSize(tab->width(), 2));
        painter.fillRect(under, UiTheme::of(this)->colorScheme().accent().main);
    }

private:
    // Makes the page at the first visit and merely switches to it afterwards, so ticks and rows
    // survive going back and forth.
    void setTab(int index)
    {
        _current = index;
        if (!_made[std::size_t(index)]) {
            _made[std::size_t(index)] = true;
            // The cast gives both branches a common type, as the two template instances are
            // unrelated classes. Only the pool page offers creation.
            QWidget *page = index == 0
                                ? static_cast<QWidget *>(new PresetCenterTab<PoolPreset>(
                                      _pages, _theme, &PresetsStorageDto::pools,
                                      [](const NamedMap<PoolPreset> &pools) {
                                          return PresetsService::instance().updatePoolPresets(pools);
                                      },
                                      true))
                                : new PresetCenterTab<FilterPreset>(
                                      _pages, _theme, &PresetsStorageDto::filters,
                                      [](const NamedMap<FilterPreset> &filters) {
                                          return PresetsService::instance().updateFilterPresets(filters);
                                      },
                                      false);
            page->setObjectName(QStringLiteral("page:") + _tabs[std::size_t(index)]->objectName());
            // Fetched before the insertion, which pushes the placeholder to index + 1.
            // removeWidget() does not delete, so that is done by hand; the stack ends up with two
            // pages again.
            QWidget *old = _pages->widget(index);
            _pages->insertWidget(index, page);
            _pages->removeWidget(old);
            delete old;
        }
        _pages->setCurrentIndex(index);
        // The underline is painted by this widget, so it must repaint for the line to move to the
        // other tab.
        update();
    }

    UiThemePtr _theme;
    std::array<UiButton *, 2> _tabs{};
    // Tells a real page from a placeholder; it shares its index with _tabs and the stack.
    std::array<bool, 2> _made{};
    QStackedWidget *_pages;
    int _current = 0;
};

} // namespace

// Collects a segment for each part of the preset that is set, in a fixed order: sorting, grouping,
// isolated devices, search, filters. The segments are then joined into one span with the values
// accented. A preset with none of these gives a span without children.
UiTextSpan filterPresetRepresentation(const FilterPreset &preset, const UiTheme &theme)
{
    const QColor accent = theme.colorScheme().accent().main;
    const MinerListModifiers &modifiers = preset.data;
    std::vector<std::vector<UiTextSpan>> segments;
    const auto plain = [](const QString &text) { return UiTextSpan{.text = text}; };
    const auto accented = [accent](const QString &text) {
        return UiTextSpan{.text = text, .style = UiTextStyle{.color = accent}};
    };
    const auto byField = [&](const char *title, const char *by, MinerFieldEnum field) {
        segments.push_back({plain(text(title)), plain(QLatin1Char(' ') + text(by) + QLatin1Char(' ')),
                            accented(trMinerField(field))});
    };
    // Only the first sort field is named, even if the ordering holds more. The emptiness test is
    // what makes front() valid.
    if (!modifiers.ordering().empty())
        byField("miners_list.sort.sort", "miners_list.sort.by", modifiers.ordering().front().first);
    // Grouping is optional: presence is tested before content, and an empty grouping counts as
    // none.
    if (modifiers.grouping() && !modifiers.grouping()->empty())
        byField("miners_list.grouping.grouping", "miners_list.grouping.by",
                modifiers.grouping()->front().first);
    if (!modifiers.isolatedIps().empty()) {
        segments.push_back({plain(text("miners_list.header.isolated")),
                            accented(i18n::plural(QStringLiteral("miners_list.header.devices_count"),
                                                  double(modifiers.isolatedIps().size())))});
    }
    if (modifiers.search() && !modifiers.search()->isEmpty()) {
        segments.push_back({plain(text("miners_list.search_control.search")),
                            plain(QLatin1Char(' ') + text("miners_list.sort.by") + QLatin1Char(' ')),
                            accented(*modifiers.search())});
    }
    for (const auto &[field, filter] : modifiers.filters()) {
        // Within this loop the local variable hides the text() helper, so a translated key would
        // have to be fetched outside it.
        const miner_texts::MinerFilterRepresentation text =
            miner_texts::filterRepresentation(filter, nullptr);
        segments.push_back({plain(text.fieldName + QLatin1Char(' ') + text.comparison + QLatin1Char(' ')),
                            accented(text.value)});
    }
    // The secondary colour sits on the outer span, as the plain pieces carry no style of their
    // own.
    UiTextSpan span{.style = UiTextStyle{.color = theme.colorScheme().text().secondary()}};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Separators go between segments, not around them. Sorting plus search makes 3 + 1 + 3 = 7
        // children.
        if (i > 0)
            span.children.push_back({.text = QStringLiteral("  │  ")});
        for (UiTextSpan &piece : segments[i])
            span.children.push_back(std::move(piece));
    }
    return span;
}

// Completes when the dialog closes. A null context is replaced first, because size and theme are
// both read from it.
QCoro::Task<void> showAndWait(QWidget *context, int initialTab)
{
    if (!context)
        context = app_dialog::defaultContext();
    const QSizeF size = task_dialog_parts::fittedSize(context, 190, 106);
    // The close callback is ignored and the result discarded: edits are stored while the dialog is
    // open, so there is nothing to hand back.
    auto dialog = showAppDialog<bool>(
        [theme = UiTheme::of(context), initialTab](const UiDialogCloseOf<bool> &) {
            return new PresetsCenterView(theme, initialTab);
        },
        {.contentPadding = QMarginsF(),
         .height = size.height(),
         .title = text("presets_center_dialog.title"),
         .titleIcon = AppIcons::presets,
         .width = size.width()},
        {}, context);
    co_await std::move(dialog);
}

// Opens the dialog without waiting. The task may be dropped because a QCoro coroutine starts
// immediately and continues without its handle.
void show(QWidget *context, int initialTab)
{
    showAndWait(context, initialTab);
}

} // namespace presets_center
