/*
 * Runs the filter popover as a set of pages in one page host, fed from one map of field values. A
 * list change passes through the throttle to recompute(), whose result reaches showValues(); that
 * stores the map and hands it to the page on display. Pages move by calling back with a
 * FilterMenuPage, which crosses the host as an int and is decoded again when the page is built. A
 * page built later starts from the stored map. The single-field popover at the end bypasses the
 * menu and lets the editor content work out its own values.
 */
#include "screens/miners_list_screen/menu/miner_list_filter_menu.h"

#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/menu/menu_page_host.h"
#include "screens/miners_list_screen/menu/miner_list_filter_editors.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"

#include <QVBoxLayout>

namespace {

using F = MinerFieldEnum;

// Fields that share one presets row on the fields page once at least two of them have values.
constexpr F presetFields[] = {F::minerPreset, F::currentPreset, F::minPreset, F::topPreset};
// Numbers below this are plain Kind values and numbers from here up encode a field, so the
// enumerators of Kind have to stay below 16.
constexpr int firstFieldPage = 16;

bool isPresetField(F field)
{
    return std::ranges::find(presetFields, field) != std::end(presetFields);
}

QString presetsKey()
{
    return QStringLiteral("enum.miner_field_group_enum.presets");
}

QString savedFiltersKey()
{
    return QStringLiteral("miners_list.header.filter_presets");
}

// The returned widget has no parent yet, so whoever places it takes ownership.
QWidget *wrapped(const UiThemePtr &theme, QWidget *column)
{
    auto *page = new QWidget;
    list_menu::columnLayout(page)->addWidget(new UiDefaultMenuWrapper(theme, column));
    return page;
}

} // namespace

// Each field takes two numbers, the even one for an editor opened from the fields and the odd one
// from the presets page. A field with enum value 5 gives 16 + 10 = 26, or 27 from the presets.
int FilterMenuPage::number() const
{
    if (kind != Kind::field)
        return int(kind);
    return firstFieldPage + 2 * int(field) + (fromPresets ? 1 : 0);
}

// Reverses number(): 27 gives (27 - 16) / 2 = 5 with remainder 1, so field 5 with fromPresets set.
// Below 16 the field and fromPresets come back as their defaults, since number() drops them for
// those kinds.
FilterMenuPage FilterMenuPage::of(int number)
{
    if (number < firstFieldPage)
        return {.kind = Kind(number)};
    return {.kind = Kind::field,
            .field = F((number - firstFieldPage) / 2),
            .fromPresets = (number - firstFieldPage) % 2 == 1};
}

MinerListFilterMenu::MinerListFilterMenu(MinerListController &list,
                                         const PopoverMenuContentBuilderParams &params, UiThemePtr theme,
                                         Computation compute, QWidget *parent)
    : QWidget(parent), _list(&list), _close(params.close), _theme(std::move(theme)),
      _compute(std::move(compute)),
      _throttle([self = QPointer<MinerListFilterMenu>(this)]() -> QCoro::Task<void> {
          // The state of the throttle outlives the menu while a run is in flight.
          if (!self)
              co_return;
          auto computing = self->recompute();
          co_await std::move(computing);
      })
{
    setObjectName(QStringLiteral("miners_list.filter_menu"));
    _pages = new MenuPageHost(
        [this](int number, MenuPageHost &) { return buildPage(FilterMenuPage::of(number)); });
    list_menu::columnLayout(this)->addWidget(_pages);
    connect(&list, &AppChangeNotifier::changed, this, [this] { _throttle.listener()(); });
    // Starts the first computation without waiting for a list change. Until it delivers, _values
    // is empty and the fields page shows its spinner.
    _throttle.listener()();
}

FilterMenuPage MinerListFilterMenu::page() const
{
    return FilterMenuPage::of(_pages->page());
}

void MinerListFilterMenu::showPage(FilterMenuPage page)
{
    _pages->showPage(page.number());
}

// Builds the widget for a page the host asks for. The list is held weakly, so an empty widget
// stands in once it is gone.
QWidget *MinerListFilterMenu::buildPage(FilterMenuPage page)
{
    if (!_list)
        return new QWidget;
    // The pages keep `open` in their callbacks, and the weak pointer turns a call made after the
    // menu's end into nothing.
    const QPointer<MinerListFilterMenu> self(this);
    const auto open = [self](FilterMenuPage to) {
        if (self)
            self->showPage(to);
    };
    switch (page.kind) {
    case FilterMenuPage::Kind::fields:
    case FilterMenuPage::Kind::presets: {
        auto *fields =
            new MinerListFilterFieldsPage(*_list, page.kind == FilterMenuPage::Kind::presets, open, _theme);
        // Handing over the stored map at once lets a return from an editor show the rows directly,
        // without a new computation.
        fields->showValues(_values);
        return fields;
    }
    case FilterMenuPage::Kind::savedFilters:
        return new MinerListSavedFilters(
            _list->modifiersController(), _close, [open] { open({}); }, _theme);
    case FilterMenuPage::Kind::field: {
        // A field without values gets an empty FilterValues, not an absent one: an absent one
        // would make the content start a computation of its own, while here showValues() delivers
        // later results.
        const FilterValues *values = _values ? filter_values::find(*_values, page.field) : nullptr;
        const FilterMenuPage back{.kind = page.fromPresets ? FilterMenuPage::Kind::presets
                                                           : FilterMenuPage::Kind::fields};
        return wrapped(_theme, new MinerListFilterTypeContent(
                                   *_list, page.field, values ? *values : FilterValues(), _close,
                                   [open, back] { open(back); }, _theme));
    }
    }
    // Reached for a number that is no enumerator, such as 7, which of() casts to Kind unchecked.
    return new QWidget;
}

QCoro::Task<void> MinerListFilterMenu::recompute()
{
    // The menu can be destroyed while the computation is awaited, so after the await it is reached
    // through this pointer and not through `this`.
    const QPointer<MinerListFilterMenu> self(this);
    // A failure leaves the values shown; the next change of the list computes anew.
    auto computing = filter_values::orLogged(_compute(_list));
    std::optional<FilterValuesMap> values = co_await std::move(computing);
    if (values && self)
        self->showValues(std::move(*values));
}

void MinerListFilterMenu::showValues(FilterValuesMap values)
{
    // Stored before any page switch below, because buildPage() reads _values for the page it
    // makes.
    _values = std::move(values);
    const FilterMenuPage shown = page();
    // Besides leaving an editor whose field has gone, this check is what allows the result of
    // find() to be dereferenced for the editor below.
    if (shown.kind == FilterMenuPage::Kind::field && !filter_values::find(*_values, shown.field)) {
        showPage({});
        return;
    }
    // The fields page is the page widget itself, while an editor sits inside the widget made by
    // wrapped(), hence a cast for one and a child search for the other. The saved filters match
    // neither and stay as they are.
    QWidget *widget = _pages->pageWidget();
    if (auto *fields = qobject_cast<MinerListFilterFieldsPage *>(widget))
        fields->showValues(_values);
    else if (auto *editor = widget ? widget->findChild<MinerListFilterTypeContent *>() : nullptr)
        editor->showValues(*filter_values::find(*_values, shown.field));
}

// Leaves the page without a body; showValues() has to run once to give it a spinner or rows.
MinerListFilterFieldsPage::MinerListFilterFieldsPage(MinerListController &list, bool presetsOnly,
                                                     std::function<void(FilterMenuPage)> open,
                                                     UiThemePtr theme, QWidget *parent)
    : QWidget(parent), _list(&list), _presetsOnly(presetsOnly), _open(std::move(open)),
      _theme(std::move(theme)), _layout(list_menu::columnLayout(this))
{
    setObjectName(presetsOnly ? QStringLiteral("miners_list.filter_presets_page")
                              : QStringLiteral("miners_list.filter_fields_page"));
}

// Rebuilds the body only when the fields differ from those shown. A computation that changes
// values but not fields leaves the existing rows in place.
void MinerListFilterFieldsPage::showValues(const std::optional<FilterValuesMap> &values)
{
    // Absent means no values yet and an empty vector means values without any field. The two
    // compare unequal, so the spinner gives way to the empty view.
    std::optional<std::vector<F>> fields;
    if (values) {
        fields.emplace();
        for (const auto &[field, set] : *values)
            fields->push_back(field);
    }
    // On the first call both sides can be absent and therefore equal; without the test of _body
    // the spinner would not be made.
    if (_body && fields == _shownFields)
        return;
    _shownFields = fields;
    // Destroying the old body also takes it out of the layout, and on the first call the null
    // pointer makes this a no-op.
    delete _body;
    if (!values) {
        _body = new AppLoader;
        _layout->addWidget(_body, 0, Qt::AlignCenter);
        return;
    }
    auto *column = new QWidget;
    addRows(list_menu::columnLayout(column), *values);
    _body = new UiDefaultMenuWrapper(_theme, column);
    _layout->addWidget(_body);
}

void MinerListFilterFieldsPage::addRows(QVBoxLayout *layout, const FilterValuesMap &values)
{
    const auto fieldRow = [this](F field, bool fromPresets) {
        // The tap holds its own copy of _open, so it does not depend on this page's members when
        // it switches to another page.
        auto *row = list_menu::fieldRow(field, [open = _open, field, fromPresets] {
            open({.kind = FilterMenuPage::Kind::field, .field = field, .fromPresets = fromPresets});
        });
        list_menu::leadToPage(row);
        return row;
    };
    // Added before the check for empty values, so the presets page keeps its way back even with
    // nothing to list.
    if (_presetsOnly) {
        layout->addWidget(new AppTitledBackMenuItem(i18n::tr(presetsKey()), [open = _open] { open({}); }));
        layout->addWidget(list_menu::divider(_theme));
    }
    if (values.empty()) {
        layout->addWidget(
            list_menu::emptyBox(MinersListIcons::filter, QStringLiteral("miners_list.filter.empty"), _theme));
        return;
    }
    if (_presetsOnly) {
        layout->addWidget(list_menu::heading(QStringLiteral("miners_list.header.filter_by"), _theme));
        for (const auto &[field, set] : values)
            if (isPresetField(field))
                layout->addWidget(fieldRow(field, true));
        return;
    }
    // With minerPreset and topPreset in the map the count is 2 and both are reached through the
    // presets row. With topPreset alone the count is 1 and it gets an ordinary row, sparing a page
    // with a single entry.
    const auto presets =
        std::ranges::count_if(values, [](const auto &entry) { return isPresetField(entry.first); });
    bool presetsRow = false;
    for (const auto &[field, set] : values) {
        if (presets >= 2 && isPresetField(field)) {
            // std::exchange returns the old flag, so the first preset field met adds the shared
            // row at its place in the map's order and the later ones add nothing.
            if (!std::exchange(presetsRow, true))
                layout->addWidget(list_menu::pageRow(presetsKey(), std::nullopt, [open = _open] {
                    open({.kind = FilterMenuPage::Kind::presets});
                }));
            continue;
        }
        layout->addWidget(fieldRow(field, false));
        // Sets the range apart from the other fields; with the range alone there is nothing to
        // separate.
        if (field == F::range && values.size() > 1)
            layout->addWidget(list_menu::divider(_theme));
    }
    if (_list && !_list->modifiersController().presets().empty()) {
        layout->addWidget(list_menu::divider(_theme));
        layout->addWidget(list_menu::pageRow(savedFiltersKey(), AppIcons::save, [open = _open] {
            open({.kind = FilterMenuPage::Kind::savedFilters});
        }));
    }
}

MinerListSavedFilters::MinerListSavedFilters(ModifiersController &modifiers, std::function<void()> close,
                                             std::function<void()> back, UiThemePtr theme, QWidget *parent)
    : QWidget(parent), _modifiers(&modifiers), _close(std::move(close))
{
    setObjectName(QStringLiteral("miners_list.saved_filters"));
    auto *column = new QWidget;
    auto *layout = list_menu::columnLayout(column);
    // An empty function counts as false, which leaves out the back row.
    if (back) {
        layout->addWidget(new AppTitledBackMenuItem(i18n::tr(savedFiltersKey()), std::move(back)));
        layout->addWidget(list_menu::divider(theme));
    }
    for (const auto &[name, preset] : modifiers.presets()) {
        auto *row = new UiMenuListItem(name);
        row->setObjectName(name);
        row->setIcon(AppIcons::save);
        // The tap keeps a copy of the name, not a reference into the presets, and closes the
        // popover even when the modifiers are gone.
        row->setOnTap([this, name = name] {
            if (_modifiers)
                _modifiers->presetController().load(name);
            _close();
        });
        row->setTrailingBuilder(
            [this, name = name](const UiTheme &, bool hovered, const QColor &) -> QWidget * {
                const UiIconSize side = [](const UiSize &size) { return 4 * size.u2(); };
                // An invisible icon of the same size holds the button's place, so the row's
                // content does not shift when the pointer enters.
                if (!hovered) {
                    auto *room = new UiIcon(AppIcons::edit, side);
                    room->setColor(Qt::transparent);
                    return room;
                }
                auto *edit = UiButton::icon(AppIcons::edit, side);
                edit->setObjectName(QStringLiteral("miners_list.header.edit_filter"));
                edit->setToolTip(i18n::tr(QStringLiteral("miners_list.header.edit_filter")));
                edit->setOnPressed([this, name] { editPreset(name); });
                return edit;
            });
        layout->addWidget(row);
    }
    list_menu::columnLayout(this)->addWidget(new UiDefaultMenuWrapper(theme, column));
}

// Looks the preset up again by name, because the presets may have changed since the rows were
// built. If it is gone, the popover just closes.
void MinerListSavedFilters::editPreset(const QString &name)
{
    if (_modifiers) {
        const auto &presets = _modifiers->presets();
        if (const auto found = presets.find(name); found != presets.end())
            MinersListDialogs::current().showEditPresetDialog(nullptr, _modifiers->presetController(),
                                                              found->second);
    }
    _close();
}

// The absent values make the content compute them itself, and the empty `back` leaves out the back
// row.
QWidget *minerListFilterItemMenu(MinerListController &list, MinerFieldEnum field,
                                 const PopoverMenuContentBuilderParams &params, UiThemePtr theme)
{
    return wrapped(theme, new MinerListFilterTypeContent(list, field, std::nullopt, params.close, {}, theme));
}
