/*
 * Builds the group editor dialog and runs it from opening to storing. showEditGroupDialog makes
 * one EditRangeGroupController, which the tabs, the range rows and the footer share as their
 * state. Widgets write user actions into that controller or into a row's AppRangeController; the
 * changed signals of both bring the views back to refresh, so display follows state. Saving goes
 * through closeWhenStorable, which closes the dialog with a Farm, and that result is applied after
 * the dialog has gone. Questions and dialogs are coroutines, so objects used after a wait may have
 * vanished during it and several are held by QPointer.
 */
#include "screens/common/dialogs/edit_group/edit_group.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/edit_group/app_range_input/app_range_input.h"
#include "screens/common/dialogs/edit_group/edit_group_dialog_controller.h"
#include "screens/common/settings/settings_sections.h"
#include "screens/common/settings/settings_timeout_view.h"
#include "screens/common/settings/settings_unlock_view.h"
#include "screens/common/widgets/app_button.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The switch has no default label, so a compiler can warn when a new mode is not handled. Merge
// leaves the switch and takes the return after it, which also gives each path a value.
QString dialogTitle(EditRangeGroupController::Mode mode)
{
    switch (mode) {
    case EditRangeGroupController::Mode::create:
        return i18n::tr(QStringLiteral("network_groups.new"));
    case EditRangeGroupController::Mode::edit:
        return i18n::tr(QStringLiteral("network_groups.range_edit"));
    case EditRangeGroupController::Mode::merge:
        break;
    }
    return i18n::tr(QStringLiteral("network_groups.merge_ranges"));
}

// Built like dialogTitle, with merge taking the last return. The label for a new group promises a
// scan as well as saving, the one for an edit just saving.
QString saveLabel(EditRangeGroupController::Mode mode)
{
    switch (mode) {
    case EditRangeGroupController::Mode::create:
        return i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.save_and_scan"));
    case EditRangeGroupController::Mode::edit:
        return i18n::tr(QStringLiteral("common.save"));
    case EditRangeGroupController::Mode::merge:
        break;
    }
    return i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.create_merged"));
}

// Title and message are taken by value: the coroutine's frame then owns them, whatever becomes of
// the caller's strings while the question is open.
QCoro::Task<bool> confirm(QString title, QString message)
{
    ConfirmationRequest request{.message = std::move(message),
                                .title = std::move(title),
                                .primaryButtonType = ButtonTypeEnum::danger};
    auto asking = showConfirmationDialog(std::move(request));
    // A question closed without an answer gives an empty optional, which counts as no. Callers
    // therefore go on with a removal after an explicit yes and in no other case.
    co_return (co_await std::move(asking)).value_or(false);
}

// The row's name for people: its own, or "Range N".
QString rowTitle(const AppRangeController &row, int index)
{
    // A name that is set but empty is treated like no name, so a row does not end up with a blank
    // title.
    if (const auto &name = row.nameSubject().value(); name && !name->isEmpty())
        return *name;
    // The index counts from 0 and the title from 1: an unnamed row at index 0 is shown with the
    // number 1.
    return i18n::trArgs(QStringLiteral("network_groups.dialogs.edit_group.ip_range.default_range_name"),
                        {QString::number(index + 1)});
}

// Asks for a new name in a small dialog of its own and writes it to the row when that closes. The
// row is a QPointer because it can be deleted while the dialog is open.
QCoro::Task<void> renameRange(QPointer<AppRangeController> row)
{
    // The controller has no parent and is shared by the input and the save button, so it has to
    // live until the dialog is done; it is released by hand after the wait. It starts with the
    // present name, or empty text when there is none.
    auto *name =
        new UiInputController({.maxLength = 32, .text = row->nameSubject().value().value_or(QString())});
    auto dialog = showAppDialog<QString>(
        [name](const UiDialogCloseOf<QString> &close) {
            auto *content = new QWidget;
            auto *column = new QVBoxLayout(content);
            column->addWidget(new UiInput(
                {.controller = name,
                 .label =
                     i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.edit_range_name.name_label")),
                 .autofocus = true}));
            column->addWidget(appButton({.label = i18n::tr(QStringLiteral("common.save")),
                                         .type = ButtonTypeEnum::primary,
                                         .onPressed = [close, name] { close(name->text()); }}));
            column->addWidget(appButton({.label = i18n::tr(QStringLiteral("common.cancel")),
                                         .mode = ButtonModeEnum::plain,
                                         .onPressed = [close] { close(std::nullopt); }}));
            return content;
        },
        {.title = i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.edit_range_name.title")),
         .titleAlign = Qt::AlignHCenter,
         .titleIcon = AppIcons::edit,
         .width = 72 * UiTheme::of(app_dialog::defaultContext())->size().u2()});
    const auto result = co_await std::move(dialog);
    name->deleteLater();
    // Three outcomes: cancel gives no result and leaves the name alone; an empty text clears the
    // name, so that rowTitle falls back to the numbered one; a text such as "Lab" becomes the
    // name. The row is tested again since it may have gone during the wait.
    if (result && row)
        row->setRangeName(result->isEmpty() ? std::nullopt : std::optional(*result));
}

// One range row: a checkbox while hovered or selected (else the range icon), its title, the count
// of its addresses or the disabled tag, its menu, and the boxes. Selected rows are highlighted,
// disabled ones greyed.
class EditGroupRangeView : public QWidget {
public:
    // Builds the widgets once; later changes go through refresh for what is shown and fitHeight
    // for the height. The editor and the row are kept by reference and must outlive this widget.
    EditGroupRangeView(EditRangeGroupController &editor, AppRangeController &row, int index, UiThemePtr theme)
        : _editor(editor), _row(row), _index(index), _theme(std::move(theme))
    {
        setObjectName(QStringLiteral("range-row%1").arg(index + 1));
        const double u2 = _theme->size().u2();
        // The boxes are the row's first children, before the controls above them: Tab follows
        // the children's order in a dialog, so that it goes from the field before the row
        // straight to the address, the row's checkbox, title and menu after its boxes.
        _input = new AppRangeInput(row, this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(int(u2), int(u2), int(u2), int(u2));
        column->setSpacing(int(u2));
        auto *head = new QHBoxLayout;
        head->setSpacing(int(u2));
        _check = new UiCheckbox(row.isSelected());
        // A checkbox value that is empty, neither on nor off, is taken as not selected. It must
        // not be passed on as it is, because onSelectionChanged reads an empty value as a request
        // to toggle.
        connect(_check, &UiCheckbox::changed, this,
                [this](std::optional<bool> value) { onSelectionChanged(value.value_or(false)); });
        head->addWidget(_check);
        _icon = new UiIcon(AppIcons::range, [](const UiSize &size) { return 4 * size.u2(); });
        _icon->setColor(_theme->colorScheme().text().secondary());
        head->addWidget(_icon);
        // Pressing the title toggles the selection, so a row can be selected without aiming at the
        // checkbox.
        _title = appButton(
            {.mode = ButtonModeEnum::text, .onPressed = [this] { onSelectionChanged(std::nullopt); }});
        _title->setObjectName(QStringLiteral("range-title"));
        head->addWidget(_title);
        _tag = new UiTag;
        head->addWidget(_tag);
        head->addStretch(1);
        auto *menu = new UiMenuButton({.menuBuilder = [this](const PopoverMenuContentBuilderParams &params) {
            return rangeMenu(params);
        }});
        menu->setObjectName(QStringLiteral("range-menu"));
        head->addWidget(menu);
        column->addLayout(head);
        // The effect stays installed on the boxes for good, at half opacity, and refresh merely
        // switches it on for a disabled row and off for an enabled one.
        _greyed = new QGraphicsOpacityEffect(_input);
        _greyed->setOpacity(0.5);
        _input->setGraphicsEffect(_greyed);
        column->addWidget(_input);
        column->addStretch(1);
        connect(&row, &AppChangeNotifier::changed, this, [this] { refresh(); });
        connect(_input, &AppRangeInput::errorChanged, this, [this] { fitHeight(); });
        // The signals connected above report later changes only, so the first state and height are
        // set here. Both calls need the widgets made before them.
        refresh();
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Only the width matters, as it decides how the error message wraps. fitHeight itself
        // changes the height and so causes another resize event; without this test each of those
        // would measure the message again.
        if (event->size().width() != event->oldSize().width())
            fitHeight();
    }

    void enterEvent(QEnterEvent *event) override
    {
        QWidget::enterEvent(event);
        // Hovering decides whether the checkbox or the icon is seen, so entering and leaving both
        // end in a refresh.
        _hovered = true;
        refresh();
    }
    void leaveEvent(QEvent *event) override
    {
        QWidget::leaveEvent(event);
        _hovered = false;
        refresh();
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!_row.isSelected())
            return;
        const auto &accent = _theme->colorScheme().accent();
        const double u1 = _theme->size().u1();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(accent.tint30, 1));
        painter.setBrush(accent.tint10);
        // The outline is one pixel wide and drawn centred on its path. Moved in by half a pixel it
        // fills whole pixels inside the widget: at a width of 100 the path runs from 0.5 to 99.5
        // and the line covers 0 to 1 and 99 to 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2 * u1, 2 * u1);
    }

private:
    // A row is 24 u2 high, and at least 29 u2 while it shows a message under its boxes: higher
    // as the message, wrapped to the row's width so that all of it is read, needs.
    void fitHeight()
    {
        const double u2 = _theme->size().u2();
        const int margins = 2 * int(u2);
        // The message is measured at the width left between the row's margins, held at 0 or more
        // for a row that has not been given a real width yet.
        const int error = _input->errorHeight(std::max(width() - margins, 0));
        // With u2 at 8 the plain height is 192. A message 20 high needs 8 + 20 = 28, less than the
        // minimum of 40, so the row becomes 232, which is 29 u2. A message 50 high needs 58 and
        // makes the row 250.
        const int room = error > 0 ? std::max(int(std::round(5 * u2)), int(u2) + error) : 0;
        setFixedHeight(int(std::round(24 * u2)) + room);
    }

    // Brings all that depends on the row's state or on hovering up to date. It reads the state
    // afresh each time, so it can be called at any moment after construction.
    void refresh()
    {
        const bool selected = _row.isSelected();
        _check->setValue(selected);
        _check->setVisible(_hovered || selected);
        // isVisibleTo tells whether the checkbox would show if the row did. isVisible would be
        // false until the row itself is on screen, and the icon would then stand beside the
        // checkbox of a selected row.
        _icon->setVisible(!_check->isVisibleTo(this));
        _title->setLabel(rowTitle(_row, _index));
        const bool enabled = _row.isEnabled();
        // An empty override gives the title back its normal colour when the row is enabled again.
        _title->setOverrideForeground(enabled ? std::nullopt
                                              : std::optional(_theme->colorScheme().text().secondary()));
        _greyed->setEnabled(!enabled);
        // The disabled tag comes before the address count, so a disabled row shows no count even
        // when its range is complete. An enabled row without a range shows no tag.
        if (!enabled) {
            _tag->setLabel(
                i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.range_disabled")));
            _tag->show();
        } else if (_row.range()) {
            _tag->setLabel(i18n::plural(QStringLiteral("miners_list.progress_bar.addresses"),
                                        double(_row.range()->length())));
            _tag->show();
        } else {
            _tag->hide();
        }
        // The highlight is painted by paintEvent and not by a child widget, so a changed selection
        // needs a repaint asked for here.
        update();
    }

    // Shift extends the selection from the rows selected already to this one.
    void onSelectionChanged(std::optional<bool> value)
    {
        // An empty value, as the title sends it, means the opposite of the present state; the
        // checkbox sends the state it wants. Shift has an effect when selecting, not when
        // deselecting.
        const bool selected = value.value_or(!_row.isSelected());
        if (selected && QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)) {
            const auto &rows = _editor.ipRangeControllers();
            int first = -1;
            int last = -1;
            for (int i = 0; i < int(rows.size()); ++i)
                if (rows[size_t(i)]->isSelected()) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            // With no row selected there is nothing to extend from, and a shift click acts like a
            // plain one.
            if (first >= 0) {
                // The end of the pair is excluded. With rows 1 and 3 selected, a shift click on 6
                // gives 3 to 6: the loop selects 3, 4 and 5, and 6 follows below. On 0 it gives 0
                // to 1 and selects 0. On 2, between the two, it gives 1 to 2, so the gap from the
                // first selected row is filled.
                const auto [from, to] = _index > last    ? std::pair(last, _index)
                                        : _index < first ? std::pair(_index, first)
                                                         : std::pair(first, _index);
                for (int i = from; i < to; ++i)
                    rows[size_t(i)]->setSelected(true);
            }
        }
        _row.setSelected(selected);
    }

    // Builds the menu's content anew from the row's present state. The handlers hold the row by
    // QPointer and test it before changing it, since the row may be deleted before they run.
    QWidget *rangeMenu(const PopoverMenuContentBuilderParams &params)
    {
        const auto close = params.close;
        const QPointer<AppRangeController> row(&_row);
        EditRangeGroupController *editor = &_editor;
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *enabled = new UiMenuListItem(
            i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.range_menu.enabled")));
        auto *toggle = new UiSwitcher(_row.isEnabled());
        // The switcher hands over the value it now has and does not call close. A tap on the item
        // around it flips the row's state and closes the menu.
        connect(toggle, &UiSwitcher::changed, toggle, [row](bool value) {
            if (row)
                row->setEnabled(value);
        });
        enabled->setTrailingControl(toggle);
        enabled->setOnTap([row, close] {
            if (row)
                row->setEnabled(!row->isEnabled());
            close();
        });
        layout->addWidget(enabled);
        layout->addWidget(UiDivider::horizontal(std::nullopt));
        auto *rename = new UiMenuListItem(
            i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.range_menu.rename")));
        rename->setOnTap([row, close] {
            close();
            // The menu is closed before the name dialog opens. The returned task is dropped on
            // purpose: a QCoro coroutine starts at once and runs on to its end without its task
            // object.
            renameRange(row);
        });
        layout->addWidget(rename);
        auto *remove = new UiMenuListItem(
            i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.range_menu.delete")));
        // With a single range left the item gets no tap handler, so the last range cannot be
        // deleted from this menu.
        if (_editor.ipRangeControllers().size() > 1) {
            remove->setOnTap([row, editor, close] {
                close();
                // Row and editor are passed as parameters, not captured. Parameters are copied
                // into the coroutine's frame, while captures live in the lambda object, which is
                // gone after this statement although the coroutine still waits for the answer.
                [](QPointer<AppRangeController> row, EditRangeGroupController *editor) -> QCoro::Task<void> {
                    auto asking =
                        confirm(i18n::tr(QStringLiteral(
                                    "network_groups.dialogs.edit_group.ip_range.remove_range_title")),
                                i18n::tr(QStringLiteral(
                                    "network_groups.dialogs.edit_group.ip_range.remove_range_message")));
                    const bool confirmed = co_await std::move(asking);
                    if (confirmed && row)
                        editor->removeIpGroup(row);
                }(row, editor);
            });
        }
        remove->setColor(theme()->colorScheme().error().main);
        layout->addWidget(remove);
        return column;
    }

    UiThemePtr theme() const { return _theme; }

    EditRangeGroupController &_editor;
    AppRangeController &_row;
    // The row's place in the list, from 0, as it was at construction. It is not updated:
    // EditGroupIpView makes new row widgets whenever the list changes, which keeps numbered titles
    // and shift selection right.
    int _index;
    UiThemePtr _theme;
    bool _hovered = false;
    UiCheckbox *_check;
    UiIcon *_icon;
    UiButton *_title;
    UiTag *_tag;
    AppRangeInput *_input;
    QGraphicsOpacityEffect *_greyed;
};

// The ranges tab: name and description, the keep-groups switch of a merge, the row buttons and
// the rows. The header scrolls away; the button bar stops at the top and stays there while the
// rows scroll under it.
class EditGroupIpView : public QScrollArea {
public:
    // Builds the fixed parts once and leaves the rows and the button bar's content to refresh. The
    // order matters: refresh comes last, as it uses the rows' layout, the button bar and the
    // scrolled widget.
    EditGroupIpView(EditRangeGroupController &editor, UiThemePtr theme) : _editor(editor), _theme(theme)
    {
        // The content follows the viewport's width, so rows are laid out to fit and the horizontal
        // scroll bar is not needed.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        // Themed from the start: the scroll area measures its content before it is shown.
        auto *content = new UiThemedWidget;
        content->setTheme(theme);
        _column = new QVBoxLayout(content);
        auto *names = new QHBoxLayout;
        auto *name = new UiInput(
            {.controller = &editor.nameController(),
             .label = i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.name_title")),
             .placeholder =
                 i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.name_holder")),
             .autofocus = true});
        name->setObjectName(QStringLiteral("group-name"));
        names->addWidget(name, 1, Qt::AlignTop);
        auto *description = new UiInput(
            {.controller = &editor.descriptionController(),
             .label =
                 i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.description_title")),
             .placeholder =
                 i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.description_holder"))});
        description->setObjectName(QStringLiteral("group-description"));
        names->addWidget(description, 2, Qt::AlignTop);
        _column->addLayout(names);
        // Keeping the source groups is a choice for merges, so the switch appears from two sources
        // on. For a new group or the edit of one it is left out.
        if (editor.sources().size() >= 2)
            _column->addWidget(settings_sections::switchSection(
                i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.keep_groups_title")),
                editor.keepGroupsSubject(),
                i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.keep_groups_desc"))));
        _column->addWidget(settings_sections::separator(
            i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.range_title"))));
        // The bar floats over the content; its place in the column keeps the room for it.
        _buttonsPlace = new QWidget;
        _column->addWidget(_buttonsPlace);
        // The bar is a child of the viewport and not of the content, so scrolling does not carry
        // it away; placeButtons positions it by hand.
        _buttons = new UiThemedWidget(viewport());
        _buttons->setObjectName(QStringLiteral("range-buttons"));
        _buttons->setTheme(theme);
        // Its buttons are of the standard size.
        _buttons->setFixedHeight(int(std::round(getHeight(ButtonSizeEnum::standard, *theme))));
        _buttonsPlace->setFixedHeight(_buttons->height());
        // The layout moves and resizes the placeholder when the content above it or the width
        // changes. The filter sees this and lets the bar follow.
        _buttonsPlace->installEventFilter(this);
        _rows = new QWidget;
        auto *rows = new QVBoxLayout(_rows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(int(theme->size().u2()));
        _column->addWidget(_rows);
        _column->addStretch(1);
        // Has to come before the first refresh, since placeButtons works out positions through
        // widget().
        setWidget(content);
        // QScrollArea::setWidget switches the background fill on, so it must be switched off after
        // that call and not before, or the content would cover the dialog's colour.
        content->setAutoFillBackground(false);
        // Scrolling moves the whole content and not the placeholder within it, so the event filter
        // gets no move event then. The bar needs this signal as well.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeButtons(); });
        _scroll = new QPropertyAnimation(verticalScrollBar(), "value", this);
        _scroll->setDuration(300);
        _scroll->setEasingCurve(QEasingCurve::InOutCubic);
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
            // The wish is taken and cleared in one step, so one added row causes one scroll. Later
            // changes of the range, such as a row growing for its error message, leave the
            // position alone.
            if (!std::exchange(_endWanted, false))
                return;
            // A scroll still running aims at the old maximum. It is stopped and started again from
            // the present position, so that several rows added quickly scroll on smoothly to the
            // new end.
            _scroll->stop();
            _scroll->setStartValue(verticalScrollBar()->value());
            _scroll->setEndValue(maximum);
            _scroll->start();
        });
        connect(&editor, &AppChangeNotifier::changed, this, [this] { refresh(); });
        refresh();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _buttonsPlace && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            placeButtons();
        // The event goes on to the base class, which has filtering of its own to do: it watches
        // the scrolled widget's size to keep the scroll bars right.
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // Runs on each change the editor reports, so it rebuilds as little as it can: the rows when
    // the list differs, the buttons when the first row is selected or the last one deselected.
    void refresh()
    {
        const auto &rows = _editor.ipRangeControllers();
        const bool anySelected =
            std::any_of(rows.begin(), rows.end(), [](auto *row) { return row->isSelected(); });
        // The lists are compared by pointer and order. A change within a row leaves them equal, so
        // its widget stays and with it the focus and the text being typed.
        if (rows != _shownRows) {
            _shownRows = rows;
            for (QWidget *old : _rows->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                old->hide(); // out of the layout's measure now, not when it is deleted
                old->deleteLater();
            }
            for (int index = 0; index < int(rows.size()); ++index) {
                auto *row = new EditGroupRangeView(_editor, *rows[size_t(index)], index, _theme);
                _rows->layout()->addWidget(row);
                row->show(); // measured by the layout from now on, not from a later turn
            }
        }
        // Selecting a second row does not rebuild the bar, since some row was selected before. The
        // first call always builds it, whatever the selection is.
        if (!_buttonsBuilt || anySelected != _selectionShown) {
            _buttonsBuilt = true;
            _selectionShown = anySelected;
            buildButtons(anySelected);
        }
    }

    // Fills the bar for one of its two states: enable, disable and delete while rows are selected,
    // else the buttons that add ranges.
    void buildButtons(bool selection)
    {
        // A widget takes a new layout only when it has none, so the old one is deleted at once.
        // That does not delete the buttons it arranged, which the loop below removes. On the first
        // call there is no layout, and deleting null does nothing.
        delete _buttons->layout();
        for (QWidget *old : _buttons->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Hidden now because deletion waits for the event loop. Deleting at once could destroy
            // a button whose own press handler led to this rebuild.
            old->hide();
            old->deleteLater();
        }
        auto *row = new QHBoxLayout(_buttons);
        row->setContentsMargins(0, 0, 0, 0);
        EditRangeGroupController *editor = &_editor;
        if (selection) {
            auto *enable = appButton({.label = i18n::tr(QStringLiteral("common.enable")),
                                      .type = ButtonTypeEnum::success,
                                      .mode = ButtonModeEnum::plain,
                                      .onPressed = [editor] { editor->enableSelected(); }});
            enable->setObjectName(QStringLiteral("common.enable"));
            row->addWidget(enable);
            auto *disable = appButton({.label = i18n::tr(QStringLiteral("common.disable")),
                                       .type = ButtonTypeEnum::warning,
                                       .mode = ButtonModeEnum::plain,
                                       .onPressed = [editor] { editor->disableSelected(); }});
            disable->setObjectName(QStringLiteral("common.disable"));
            row->addWidget(disable);
            row->addWidget(UiDivider::vertical(20));
            row->addWidget(appButton(
                {.label =
                     i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.delete_selected")),
                 .type = ButtonTypeEnum::danger,
                 .mode = ButtonModeEnum::plain,
                 .onPressed = [editor] {
                     // As in the row's menu, the editor is a parameter and not a capture, so that
                     // it is still there in the coroutine's frame once the question is answered.
                     [](EditRangeGroupController *editor) -> QCoro::Task<void> {
                         auto asking = confirm(
                             i18n::tr(QStringLiteral(
                                 "network_groups.dialogs.edit_group.ip_range.remove_ranges_title")),
                             i18n::tr(QStringLiteral(
                                 "network_groups.dialogs.edit_group.ip_range.remove_ranges_message")));
                         const bool confirmed = co_await std::move(asking);
                         if (confirmed)
                             editor->removeIpGroups();
                     }(editor);
                 }}));
        } else {
            row->addWidget(appButton({.label = i18n::tr(QStringLiteral(
                                          "network_groups.dialogs.edit_group.ip_range.add_port_range")),
                                      .icon = AppIcons::add,
                                      .mode = ButtonModeEnum::plain,
                                      .onPressed = [this, editor] {
                                          editor->addPortGroup();
                                          // Comes after the row is added, as it measures the rows
                                          // to decide whether the end is out of view.
                                          scrollToBottom();
                                      }}));
            auto *addIp = appButton(
                {.label = i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.add_ip_range")),
                 .icon = AppIcons::add,
                 .type = ButtonTypeEnum::primary,
                 .mode = ButtonModeEnum::plain,
                 .onPressed = [this, editor] {
                     editor->addIpGroup();
                     scrollToBottom();
                 }});
            addIp->setObjectName(QStringLiteral("add-ip-range"));
            // The assumed ranges' menu is joined to the add-IP button: one button in two parts.
            auto *addIpGroup = new QHBoxLayout;
            addIpGroup->setSpacing(0);
            addIpGroup->addWidget(addIp);
            row->addLayout(addIpGroup);
            // Without assumed ranges the add button stands alone and keeps its normal shape.
            // Whether the arrow is there is settled when the bar is built.
            if (!_editor.availableRanges().isEmpty()) {
                addIp->setGroupAlignment(UiAlignment::centerLeft());
                addIpGroup->addWidget(new UiMenuButton({
                    .menuBuilder =
                        [editor, theme = _theme](const PopoverMenuContentBuilderParams &params) {
                            auto *list = new QWidget;
                            auto *items = new QVBoxLayout(list);
                            items->setContentsMargins(0, 0, 0, 0);
                            items->setSpacing(0);
                            // The heading in the menus' quiet colour, in the rows' room.
                            auto *title = new UiText(i18n::tr(
                                QStringLiteral("network_groups.dialogs.edit_group.ip_range.assumed_ranges")));
                            title->setColor(theme->colorScheme().text().secondary());
                            auto *heading = new QWidget;
                            auto *around = new QVBoxLayout(heading);
                            const int u1 = qRound(theme->size().u1());
                            const int side = qRound(4 * theme->size().u2());
                            around->setContentsMargins(side, 2 * u1, side, 2 * u1);
                            around->addWidget(title);
                            items->addWidget(heading);
                            // The ranges are read each time the menu is built, so the list shows
                            // what the editor offers at that moment.
                            for (const IpAddressRange &range : editor->availableRanges()) {
                                auto *item = new UiMenuListItem(range.toString());
                                // The range is captured as a copy, since the loop's reference ends
                                // long before the item is tapped.
                                item->setOnTap([editor, range, close = params.close] {
                                    editor->addIpGroup(range);
                                    close();
                                });
                                items->addWidget(item);
                            }
                            return new UiDefaultMenuWrapper(theme, list);
                        },
                    .builder = [](std::function<void()> open) -> QWidget * {
                        auto *more = UiButton::icon(AppIcons::chevronDown,
                                                    [](const UiSize &size) { return 4 * size.u2(); });
                        more->setObjectName(QStringLiteral("assumed-ranges"));
                        more->setType(ButtonTypeEnum::primary);
                        more->setMode(ButtonModeEnum::plain);
                        more->setGroupAlignment(UiAlignment::centerRight());
                        more->setOnPressed(std::move(open));
                        return more;
                    },
                }));
            }
        }
        row->addStretch(1);
        placeButtons();
    }

    // Over its place while that is in view, else pinned to the top on the dialog's colour.
    void placeButtons()
    {
        // The place in the viewport: the content's position is negative by the distance scrolled.
        // A placeholder at 200 in the content is at 50 after scrolling 150, and the bar lies over
        // it; after 260 it is at -60, and the bar stops at 0.
        const QPoint place = _buttonsPlace->mapTo(widget(), QPoint()) + widget()->pos();
        const bool pinned = place.y() < 0;
        _buttons->setGeometry(place.x(), std::max(0, place.y()), _buttonsPlace->width(),
                              _buttonsPlace->height());
        QPalette colors = _buttons->palette();
        colors.setColor(QPalette::Window, _theme->colorScheme().bg().overlayColor());
        _buttons->setPalette(colors);
        // Pinned, the bar has rows passing under it and must hide them. In its place it has
        // nothing beneath but the dialog's background, so it stays unfilled.
        _buttons->setAutoFillBackground(pinned);
        // The content became a child of the viewport after the bar did and would lie above it,
        // covering the buttons.
        _buttons->raise();
        _buttons->show();
    }

    // A row added at the end is scrolled into view once the layout has made room for it: that
    // comes in a later turn, the later the busier the machine, and grows the scroll bar's range.
    void scrollToBottom()
    {
        // The layout's size hint is used in place of the rows' present height, which may not yet
        // include a row just added.
        const int rowsEnd = _rows->mapTo(widget(), QPoint()).y() + _rows->layout()->sizeHint().height();
        // Compares the end of the rows with the lower edge of what is in view. With the rows
        // ending at 700, a scroll position of 100 and a viewport 500 high, 700 exceeds 600 and the
        // end is wanted. When all fits, a wish left from before is cleared.
        _endWanted = rowsEnd > verticalScrollBar()->value() + viewport()->height();
    }

    EditRangeGroupController &_editor;
    UiThemePtr _theme;
    QVBoxLayout *_column;
    QWidget *_buttonsPlace;
    UiThemedWidget *_buttons;
    QWidget *_rows;
    // The controllers the present row widgets were built for, kept to be compared with the
    // editor's list and not to own them.
    std::vector<AppRangeController *> _shownRows;
    bool _buttonsBuilt = false;
    bool _selectionShown = false;
    QPropertyAnimation *_scroll;
    // Set by scrollToBottom and used up by the next change of the scroll bar's range.
    bool _endWanted = false;
};

// The dialog's content: the tabs of the ranges, the unlock methods and the time-outs.
QWidget *editGroupView(EditRangeGroupController &editor, const UiThemePtr &theme)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tabs = new QHBoxLayout;
    auto *pages = new QStackedWidget;
    // The pages are added in the order of the labels below; a tab finds its page by index, so both
    // orders must change together.
    pages->addWidget(new EditGroupIpView(editor, theme));
    auto *unlock = new QScrollArea;
    unlock->setWidgetResizable(true);
    unlock->setFrameShape(QFrame::NoFrame);
    unlock->viewport()->setAutoFillBackground(false);
    auto *unlockView = new SettingsUnlockView(editor.unlockController(), SettingsUnlockViewMode::range);
    unlockView->setTheme(theme);
    unlock->setWidget(unlockView);
    // After setWidget, which would switch the fill on again.
    unlockView->setAutoFillBackground(false);
    pages->addWidget(unlock);
    pages->addWidget(
        new SettingsTimeoutView(editor.networkTimeoutsController(), SettingsTimeoutViewMode::range));
    // The translation keys serve as the tabs' object names too, so renaming a key also changes the
    // name a tab is found by.
    const char *labels[] = {"network_groups.dialogs.edit_group.ip_range.title",
                            "network_groups.dialogs.edit_group.custom_password.title",
                            "network_groups.dialogs.edit_group.custom_timeout.title"};
    std::vector<UiButton *> buttons;
    for (int index = 0; index < 3; ++index) {
        auto *tab =
            appButton({.label = i18n::tr(QString::fromLatin1(labels[index])), .mode = ButtonModeEnum::text});
        tab->setObjectName(QString::fromLatin1(labels[index]));
        buttons.push_back(tab);
        tabs->addWidget(tab);
    }
    // A second loop, because each handler copies the list of buttons. Set in the first loop, the
    // handler of tab 0 would hold a list of one and reach past its end when it went on to tab 1.
    for (int index = 0; index < 3; ++index)
        buttons[size_t(index)]->setOnPressed([pages, buttons, index] {
            pages->setCurrentIndex(index);
            for (int other = 0; other < 3; ++other)
                buttons[size_t(other)]->setType(other == index ? ButtonTypeEnum::primary
                                                               : ButtonTypeEnum::standard);
        });
    // The stack shows its first page from the start without a press, so the first tab is marked by
    // hand.
    buttons[0]->setType(ButtonTypeEnum::primary);
    tabs->addStretch(1);
    column->addLayout(tabs);
    column->addWidget(UiDivider::horizontal(std::nullopt));
    column->addWidget(pages, 1);
    return view;
}

// Closes the dialog with the group it makes once the check that the groups can be stored with it
// has passed (off the main thread; the save button shows it is busy meanwhile).
QCoro::Task<void> closeWhenStorable(QPointer<EditRangeGroupController> editor, UiDialogCloseOf<Farm> close)
{
    // Each step can end the save and leave the dialog open: the editor is gone, its input is not
    // valid, no group can be made of it, or it cannot be stored.
    if (!editor || !editor->validate())
        co_return;
    std::optional<Farm> farm = editor->getUpdatedValue();
    if (!farm)
        co_return;
    // The group stays in this coroutine's frame throughout the check and is moved out only
    // afterwards, when the check no longer needs it.
    auto checking = editor->canStore(*farm);
    const bool storable = co_await std::move(checking);
    // The user can cancel while the check runs, and the editor is then disposed of. The pointer is
    // tested again so that a late result does not close a dialog that has already ended.
    if (storable && editor)
        close(std::move(*farm));
}

} // namespace

// Runs the dialog from start to end in one coroutine, which owns the editor for all that time.
// Without a context widget the dialogs' default one is used, for the theme and as the dialog's
// context.
QCoro::Task<void> showEditGroupDialog(NetworkGroupListController &groupList,
                                      std::optional<NetworkGroupList> sources, QWidget *context)
{
    auto *editor = new EditRangeGroupController(std::move(sources), groupList);
    // Disposes of the editor however the coroutine ends, after a cancel as well as after storing.
    // The guard sits at function level, so the editor outlives the dialog and the call to apply.
    const auto dispose = qScopeGuard([editor] { editor->deleteLater(); });
    if (!context)
        context = app_dialog::defaultContext();
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    // Asked of the editor and not worked out from the sources, which have been moved into it.
    // Title and save label both follow this one value.
    const auto mode = editor->mode();
    auto dialog = showAppDialog<Farm>(
        [editor, theme](const UiDialogCloseOf<Farm> &) { return editGroupView(*editor, theme); },
        {.height = 120 * u2, .title = dialogTitle(mode), .width = 104 * u2},
        [editor, mode](const UiDialogCloseOf<Farm> &close) {
            auto *footer = new QWidget;
            auto *row = new QHBoxLayout(footer);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(appButton({.label = i18n::tr(QStringLiteral("common.cancel")),
                                      .onPressed = [close] { close(std::nullopt); }}));
            auto *save = appButton({.label = saveLabel(mode), .type = ButtonTypeEnum::primary});
            // The handler returns the task, so the button can follow the check until it is
            // finished. It holds the editor by QPointer, as the wait may outlast it.
            save->setOnPressedAsync(
                [editor = QPointer(editor), close] { return closeWhenStorable(editor, close); });
            save->setObjectName(QStringLiteral("save-group"));
            // Set once here, as the signal below reports later changes only.
            save->setEnabled(editor->isValid());
            // The button is the connection's context: the editor outlives the dialog, and without
            // it a later change would reach a button already deleted.
            QObject::connect(editor, &AppChangeNotifier::changed, save,
                             [editor, save] { save->setEnabled(editor->isValid()); });
            row->addWidget(save, 1);
            return footer;
        },
        context);
    const auto result = co_await std::move(dialog);
    // Reached with a group after a successful save; a cancel leaves the result empty and the group
    // list untouched. The wait matters: the editor must not be disposed of before apply has
    // finished.
    if (result)
        co_await editor->apply(*result);
}
