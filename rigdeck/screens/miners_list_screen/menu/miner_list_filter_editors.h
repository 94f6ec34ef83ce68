#pragma once

#include "models/miner/miner_field_enum.h"
#include "screens/miners_list_screen/menu/filter_values.h"
#include "services/miners_service/list_modifiers/miner_filter_comparison_type_enum.h"
#include "theme/ui_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class FilterInclusiveChoice;
class MinerFilter;
class MinerListController;
class QVBoxLayout;
class UiButton;
class UiInputController;
class UiMenuListItem;

namespace list_menu {
class ChoiceRow;
}

// One field's filter editor. Every tap changes the list's filters at once; the marks follow the
// list when it has applied them.
class MinerListFilterEditor : public QWidget {
    Q_OBJECT

public:
    // The values the editor offers changed; the rows follow in place.
    virtual void showValues(const FilterValues &values) { Q_UNUSED(values); }

protected:
    MinerListFilterEditor(MinerListController &list, MinerFieldEnum field);
    // Sets the marks from the list's filters.
    virtual void follow() = 0;
    // Connects follow() to the list's changes and runs it once.
    void startFollowing();
    const MinerFilter *currentFilter() const;
    // Keeps the choice for the next filter and switches the field's filter, if any.
    void pickIncludes(FilterInclusiveChoice &choice, bool includes);

    QPointer<MinerListController> _list;
    MinerFieldEnum _field;
};

// The inclusive and exclusive rows of the choice and yes/no editors. Without a filter the choice
// is kept for the filter made next; with one, a tap switches its `includes`.
class FilterInclusiveChoice : public QWidget {
    Q_OBJECT

public:
    FilterInclusiveChoice(std::function<void(bool)> pick);

    // The filter's `includes` when given, else the choice kept.
    void mark(std::optional<bool> filterIncludes);
    bool includes() const { return _includes; }
    void setIncludes(bool includes) { _includes = includes; }

private:
    bool _includes = true;
    list_menu::ChoiceRow *_inclusive;
    list_menu::ChoiceRow *_exclusive;
};

// Texts (tags shown as chips) or network ranges, each with a checkbox.
class FilterVariantsEditor : public MinerListFilterEditor {
    Q_OBJECT

public:
    FilterVariantsEditor(MinerListController &list, MinerFieldEnum field, const FilterValues &values,
                         UiThemePtr theme);

    void showValues(const FilterValues &values) override;

protected:
    void follow() override;

private:
    QWidget *rowLabel(const MinerFieldValue &value) const;
    void toggle(const MinerFieldValue &value);

    UiThemePtr _theme;
    FilterInclusiveChoice *_choice;
    QVBoxLayout *_rowsLayout;
    FilterValues _values;
    std::vector<UiMenuListItem *> _rows;
};

// Yes, no and, for a field that may have no value, none.
class FilterBoolEditor : public MinerListFilterEditor {
    Q_OBJECT

public:
    FilterBoolEditor(MinerListController &list, MinerFieldEnum field, UiThemePtr theme);

protected:
    void follow() override;

private:
    FilterInclusiveChoice *_choice;
    std::vector<std::pair<std::optional<bool>, list_menu::ChoiceRow *>> _rows;
};

// A comparison with a number, applied by its button, which closes the popover.
class FilterNumericEditor : public MinerListFilterEditor {
    Q_OBJECT

public:
    FilterNumericEditor(MinerListController &list, MinerFieldEnum field, std::function<void()> close,
                        UiThemePtr theme);

    UiInputController &input() const { return *_input; }
    MinerFilterComparisonTypeEnum comparison() const { return _comparison; }
    // Validates the text first: a text typed since the last check is never parsed unchecked.
    void apply();

    // The unit after the number: " W", "° С" (with a Cyrillic capital Es), " RPM", "%" or none.
    static QString unitOf(MinerFieldEnum field);
    // The text the editor starts with: the filter's number, else the first row's value.
    static QString startText(const MinerListController &list, MinerFieldEnum field);

protected:
    void follow() override { }

private:
    void markComparison();

    std::function<void()> _close;
    UiInputController *_input;
    MinerFilterComparisonTypeEnum _comparison;
    std::vector<std::pair<MinerFilterComparisonTypeEnum, list_menu::ChoiceRow *>> _comparisons;
    UiButton *_apply;
};

// A field's filter page: with `back`, a back row titled with the field; then the editor of the
// field's filter kind. Without `values` the values are worked out once at opening, a spinner
// standing in meanwhile (the popover of a filter chip does not follow later list changes).
class MinerListFilterTypeContent : public QWidget {
    Q_OBJECT

public:
    MinerListFilterTypeContent(MinerListController &list, MinerFieldEnum field,
                               std::optional<FilterValues> values, std::function<void()> close,
                               std::function<void()> back, UiThemePtr theme, QWidget *parent = nullptr);

    MinerFieldEnum field() const { return _field; }
    // Null until the values are there.
    MinerListFilterEditor *editor() const { return _editor; }
    void showValues(const FilterValues &values);

private:
    QCoro::Task<void> loadValues();
    void showEditor(const FilterValues &values);

    QPointer<MinerListController> _list;
    MinerFieldEnum _field;
    std::function<void()> _close;
    UiThemePtr _theme;
    QVBoxLayout *_layout;
    QWidget *_loader = nullptr;
    MinerListFilterEditor *_editor = nullptr;
};
