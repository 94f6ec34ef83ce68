#pragma once

#include "models/miner/miner_field_enum.h"
#include "popover_button.h"
#include "screens/miners_list_screen/menu/filter_values.h"
#include "theme/ui_theme.h"
#include "util/streams/future_throttled_completion.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class MenuPageHost;
class MinerListController;
class ModifiersController;
class QVBoxLayout;

// A page of the filter popover: the fields, the presets' fields, one field's editor (returning
// to the presets' page or to the fields) or the saved filters.
struct FilterMenuPage {
    enum class Kind { fields, presets, savedFilters, field };
    Kind kind = Kind::fields;
    MinerFieldEnum field = MinerFieldEnum::ip;
    bool fromPresets = false;

    // The page number of the page host, and back.
    int number() const;
    static FilterMenuPage of(int number);
    bool operator==(const FilterMenuPage &) const = default;
};

// The filter popover. While it is open it keeps every filterable field's values over the list,
// worked out in the worker pool one computation at a time: a list change during one brings
// exactly one more afterwards, a failed one is logged and the next change tries again, and a
// result arriving after the popover closed is dropped. An editor whose field leaves the values
// goes back to the fields. It opens on the fields, a spinner standing in until the first values.
class MinerListFilterMenu : public QWidget {
    Q_OBJECT

public:
    using Computation = std::function<QCoro::Task<FilterValuesMap>(QPointer<MinerListController>)>;

    // `compute` stands in for the values' computation in tests.
    MinerListFilterMenu(MinerListController &list, const PopoverMenuContentBuilderParams &params,
                        UiThemePtr theme, Computation compute = filter_values::mapOver,
                        QWidget *parent = nullptr);

    const std::optional<FilterValuesMap> &values() const { return _values; }
    FilterMenuPage page() const;
    void showPage(FilterMenuPage page);

private:
    QWidget *buildPage(FilterMenuPage page);
    QCoro::Task<void> recompute();
    void showValues(FilterValuesMap values);

    QPointer<MinerListController> _list;
    std::function<void()> _close;
    UiThemePtr _theme;
    Computation _compute;
    std::optional<FilterValuesMap> _values;
    MenuPageHost *_pages;
    FutureThrottledCompletion<void> _throttle;
};

// The fields the list can be filtered by, or, with `presetsOnly`, the page of the preset fields
// with its back row. Rows come and go with the fields in the values; a spinner shows while there
// are no values yet, an empty view when no field has values.
class MinerListFilterFieldsPage : public QWidget {
    Q_OBJECT

public:
    MinerListFilterFieldsPage(MinerListController &list, bool presetsOnly,
                              std::function<void(FilterMenuPage)> open, UiThemePtr theme,
                              QWidget *parent = nullptr);

    void showValues(const std::optional<FilterValuesMap> &values);

private:
    void addRows(QVBoxLayout *layout, const FilterValuesMap &values);

    QPointer<MinerListController> _list;
    bool _presetsOnly;
    std::function<void(FilterMenuPage)> _open;
    UiThemePtr _theme;
    QVBoxLayout *_layout;
    QWidget *_body = nullptr;
    std::optional<std::vector<MinerFieldEnum>> _shownFields;
};

// The saved filter presets: a tap loads one into the list and closes the popover; the edit
// button under the pointer opens the preset editor and closes the popover. With `back`, a back
// row leads to the filter fields.
class MinerListSavedFilters : public QWidget {
    Q_OBJECT

public:
    MinerListSavedFilters(ModifiersController &modifiers, std::function<void()> close,
                          std::function<void()> back, UiThemePtr theme, QWidget *parent = nullptr);

private:
    void editPreset(const QString &name);

    QPointer<ModifiersController> _modifiers;
    std::function<void()> _close;
};

// The editor of one field's filter alone, as a filter chip's popover.
QWidget *minerListFilterItemMenu(MinerListController &list, MinerFieldEnum field,
                                 const PopoverMenuContentBuilderParams &params, UiThemePtr theme);
