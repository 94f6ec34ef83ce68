/*
 * Builds the editors with which a miner field's filter is set: a list of values to tick, a yes/no
 * choice, or a number with a comparison. MinerListFilterTypeContent picks the editor by the
 * field's filter type and, for value lists, may first compute the values behind a loader. The
 * value and yes/no editors write each tap to the list's modifiers controller and redraw from the
 * list's filters in follow(), so the filters stay the one source of what is marked. The number
 * editor instead keeps its input to itself until Apply, which adds the filter and closes the
 * popover.
 */
#include "screens/miners_list_screen/menu/miner_list_filter_editors.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_field_descriptions.h"
#include "models/miner/miner_field_filters.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/validators/validators.h"
#include "screens/common/widgets/app_loader.h"
#include "screens/common/widgets/app_titled_back_menu_item.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/menu/filter_edits.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"
#include "ui_components/value_group/ui_value_group.h"
#include "util/dart_text.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>

namespace {

using F = MinerFieldEnum;

// A tag is a "#" and what follows it up to the next "#" or the end.
const QRegularExpression &tagPattern()
{
    // The capture leaves out the "#": "#a b#c" gives "a b" and "c". Built once and shared by later
    // calls.
    static const QRegularExpression pattern(QStringLiteral("#([^#]*)"));
    return pattern;
}

// The row labels of a yes/no field: true, false, and none where the field may have no value.
struct BoolLabels {
    // The two label names are the last part of a translation key, which boolText() puts together.
    F field;
    const char *whenTrue;
    const char *whenFalse;
    bool mayBeNone;
};
constexpr BoolLabels boolLabels[] = {
    {F::lockState, "unlocked", "locked", false},
    {F::defFeeOnline, "available", "unavailable", true},
};

const BoolLabels &labelsOf(F field)
{
    for (const BoolLabels &labels : boolLabels)
        if (labels.field == field)
            return labels;
    // A field without an entry of its own gets the labels of the first one.
    return boolLabels[0];
}

QString boolText(const BoolLabels &labels, std::optional<bool> value)
{
    if (!value)
        return QStringLiteral("--");
    return i18n::tr(QStringLiteral("enum.miner_field_bool_values.") +
                    QLatin1String(*value ? labels.whenTrue : labels.whenFalse));
}

const char *comparisonSign(MinerFilterComparisonTypeEnum type)
{
    switch (type) {
    case MinerFilterComparisonTypeEnum::greater:
        return ">";
    case MinerFilterComparisonTypeEnum::less:
        return "<";
    case MinerFilterComparisonTypeEnum::equals:
        return "=";
    case MinerFilterComparisonTypeEnum::notEquals:
        return "≠";
    }
    return "";
}

// A number as it was typed: a whole one without a point.
QString numberText(double value)
{
    // The bound keeps the value well inside qint64 and in the range where a double holds whole
    // numbers exactly. So 65.0 gives "65", while 65.5, very large and non-finite values go through
    // doubleToString().
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return dart_text::doubleToString(value);
}

UiText *trailingText(const QString &text, const UiThemePtr &theme)
{
    auto *label = new UiText(text);
    label->setColor(theme->colorScheme().text().secondary());
    return label;
}

} // namespace

// Does not start following yet: the rows that follow() marks are made later, in the derived
// constructors.
MinerListFilterEditor::MinerListFilterEditor(MinerListController &list, MinerFieldEnum field)
    : _list(&list), _field(field)
{
    setObjectName(QStringLiteral("miners_list.filter_editor.") + enumNameText(field));
}

// Must be called after a derived constructor has made its rows and its choice, since follow() runs
// at once as well as on each change. FilterNumericEditor does not call it, so changes in the list
// leave a half-typed number alone.
void MinerListFilterEditor::startFollowing()
{
    connect(_list.data(), &AppChangeNotifier::changed, this, [this] { follow(); });
    follow();
}

// Null both when the field has no filter and when the list controller is gone, so callers that go
// on to write must check _list themselves.
const MinerFilter *MinerListFilterEditor::currentFilter() const
{
    return _list ? _list->filters().find(_field) : nullptr;
}

// The choice is stored even when withIncludes() gives no filter to write. The next value tapped
// then takes it from includes(), so the side can be picked before any value.
void MinerListFilterEditor::pickIncludes(FilterInclusiveChoice &choice, bool includes)
{
    choice.setIncludes(includes);
    choice.mark(includes);
    if (const auto switched = filter_edits::withIncludes(currentFilter(), includes); switched && _list)
        _list->modifiersController().addFilter(*switched);
}

FilterInclusiveChoice::FilterInclusiveChoice(std::function<void(bool)> pick)
    : _inclusive(new list_menu::ChoiceRow(QStringLiteral("miners_list.filter.inclusive"),
                                          i18n::tr(QStringLiteral("miners_list.filter.inclusive")),
                                          [pick] { pick(true); })),
      _exclusive(new list_menu::ChoiceRow(QStringLiteral("miners_list.filter.exclusive"),
                                          i18n::tr(QStringLiteral("miners_list.filter.exclusive")),
                                          [pick] { pick(false); }))
{
    auto *layout = list_menu::columnLayout(this);
    layout->addWidget(_inclusive);
    layout->addWidget(_exclusive);
}

// The filter's own side wins; without one the marks fall back to the side last picked. Only the
// marks change here, _includes does not.
void FilterInclusiveChoice::mark(std::optional<bool> filterIncludes)
{
    const bool includes = filterIncludes.value_or(_includes);
    _inclusive->setSelected(includes);
    _exclusive->setSelected(!includes);
}

// The callback reads _choice through `this` when a row is tapped, by which time the member is set;
// at the moment the callback is made it is not.
FilterVariantsEditor::FilterVariantsEditor(MinerListController &list, MinerFieldEnum field,
                                           const FilterValues &values, UiThemePtr theme)
    : MinerListFilterEditor(list, field), _theme(std::move(theme)),
      _choice(new FilterInclusiveChoice([this](bool includes) { pickIncludes(*_choice, includes); }))
{
    auto *layout = list_menu::columnLayout(this);
    layout->addWidget(_choice);
    layout->addWidget(list_menu::divider(_theme));
    auto *rows = new QWidget;
    _rowsLayout = list_menu::columnLayout(rows);
    layout->addWidget(rows);
    showValues(values);
    startFollowing();
}

void FilterVariantsEditor::showValues(const FilterValues &values)
{
    // Equal values keep their rows, so a repeated call does not rebuild widgets on screen. The
    // check for rows lets the first call through, even with an empty list.
    if (values == _values && !_rows.empty())
        return;
    // _values and _rows stay in step, one row per value in the same order: follow() and toggle()
    // get from one to the other by index.
    _values = values;
    for (UiMenuListItem *row : _rows)
        delete row;
    _rows.clear();
    for (const MinerFieldValue &value : _values) {
        auto *row = new UiMenuListItem;
        row->setObjectName(plainText(value));
        auto *mark = new UiCheckbox(false);
        // The row takes the click, so that the box and the label do the same.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setLeading(mark);
        row->setChild(rowLabel(value));
        if (const QString *text = std::get_if<QString>(&value)) {
            auto *tags = new QWidget;
            auto *tagsLayout = new QHBoxLayout(tags);
            tagsLayout->setContentsMargins(0, 0, 0, 0);
            tagsLayout->setSpacing(int(_theme->size().u1()));
            for (const auto &match : tagPattern().globalMatch(*text)) {
                auto *tag = new UiTag(match.captured(1));
                tag->setType(TagTypeEnum::info);
                tag->setSize(TagSizeEnum::mini);
                tag->setTagTheme(TagThemeEnum::plain);
                tagsLayout->addWidget(tag);
            }
            // A text without tags gets no trailing widget; the empty holder was never given to the
            // row, so it is deleted here.
            if (tagsLayout->count())
                row->setTrailing(tags);
            else
                delete tags;
        }
        // The handler holds its own copy of the value and does not depend on _values staying as it
        // is.
        row->setOnTap([this, value] { toggle(value); });
        _rowsLayout->addWidget(row);
        _rows.push_back(row);
    }
    // New boxes start unchecked, so they are set from the current filter straight away.
    follow();
}

// A whole number is an index into the ranges of the list's group, shown as the range's name over
// the range. With three ranges, 0 to 2 are known and 3 shows "--". Other values are shown as text
// without their tags, which for a string stand at the end of the row.
QWidget *FilterVariantsEditor::rowLabel(const MinerFieldValue &value) const
{
    if (const int *index = std::get_if<int>(&value)) {
        const Farm &group = _list->groupController()->model();
        const bool known = *index >= 0 && *index < group.ranges().size();
        return new UiValueGroup(_theme, miner_texts::rangeName(*index, group).value_or(QString()),
                                known ? group.ranges()[*index].toString() : QStringLiteral("--"));
    }
    return new UiText(miner_texts::withoutTags(plainText(value)));
}

// A string filter is matched by the value's plain text and a range filter by its index. With no
// filter, or one of another kind, no box is checked.
void FilterVariantsEditor::follow()
{
    const MinerFilter *filter = currentFilter();
    _choice->mark(filter_edits::includesOf(filter));
    const auto selected = [filter](const MinerFieldValue &value) {
        if (!filter)
            return false;
        if (const auto *texts = std::get_if<MinerFilterString>(&filter->kind()))
            return std::ranges::find(texts->variants, plainText(value)) != texts->variants.end();
        if (const auto *ranges = std::get_if<MinerFilterRange>(&filter->kind());
            ranges && std::holds_alternative<int>(value))
            return std::ranges::find(ranges->variants, std::get<int>(value)) != ranges->variants.end();
        return false;
    };
    // Each box is set, not only those that are selected, so that values taken out of the filter
    // lose their check.
    for (std::size_t i = 0; i < _rows.size(); ++i)
        static_cast<UiCheckbox *>(_rows[i]->findChild<UiCheckbox *>())->setValue(selected(_values[i]));
}

// The box ignores the mouse, so it still shows the state from before the tap and the wanted state
// is its opposite. The box is not changed here; follow() sets it once the filter has changed.
void FilterVariantsEditor::toggle(const MinerFieldValue &value)
{
    if (!_list)
        return;
    const auto row = std::ranges::find(_values, value) - _values.begin();
    // A box without a value counts as unchecked.
    const bool checked = _rows[std::size_t(row)]->findChild<UiCheckbox *>()->value().value_or(false);
    filter_edits::apply(
        _list->modifiersController(), _field,
        filter_edits::toggleVariant(_field, currentFilter(), value, !checked, _choice->includes()));
}

// Makes a row for true and one for false, and a third, "--", where the field may have no value. A
// tap goes through toggleBool() with the current filter and the picked side, and the marks follow
// from the list.
FilterBoolEditor::FilterBoolEditor(MinerListController &list, MinerFieldEnum field, UiThemePtr theme)
    : MinerListFilterEditor(list, field),
      _choice(new FilterInclusiveChoice([this](bool includes) { pickIncludes(*_choice, includes); }))
{
    auto *layout = list_menu::columnLayout(this);
    layout->addWidget(_choice);
    layout->addWidget(list_menu::divider(theme));
    const BoolLabels &labels = labelsOf(field);
    std::vector<std::optional<bool>> values{true, false};
    if (labels.mayBeNone)
        values.emplace_back(std::nullopt);
    for (const std::optional<bool> value : values) {
        auto *row = new list_menu::ChoiceRow(
            value ? QString::fromLatin1(*value ? "true" : "false") : QStringLiteral("none"),
            boolText(labels, value), [this, value] {
                if (_list)
                    filter_edits::apply(
                        _list->modifiersController(), _field,
                        filter_edits::toggleBool(_field, currentFilter(), value, _choice->includes()));
            });
        layout->addWidget(row);
        _rows.emplace_back(value, row);
    }
    startFollowing();
}

void FilterBoolEditor::follow()
{
    const MinerFilter *filter = currentFilter();
    const auto *flag = filter ? std::get_if<MinerFilterBool>(&filter->kind()) : nullptr;
    _choice->mark(flag ? std::optional(flag->includes) : std::nullopt);
    // The test of flag comes first: without a yes/no filter no row is marked, not even the one for
    // no value.
    for (const auto &[value, row] : _rows)
        row->setSelected(flag && flag->filteringValue == value);
}

// Opens on the comparison of the field's numeric filter, or on equals when there is none. The
// filter is read only here; from then on _comparison and the input hold the edit until apply()
// writes it.
FilterNumericEditor::FilterNumericEditor(MinerListController &list, MinerFieldEnum field,
                                         std::function<void()> close, UiThemePtr theme)
    : MinerListFilterEditor(list, field), _close(std::move(close))
{
    const MinerFilter *filter = currentFilter();
    const auto *numeric = filter ? std::get_if<MinerFilterNumeric>(&filter->kind()) : nullptr;
    _comparison = numeric ? numeric->comparisonType : MinerFilterComparisonTypeEnum::equals;

    UiInputController::Options options;
    options.text = startText(list, field);
    // Lets only digits and points be typed, so no minus sign. A text such as "1.2.3" still fits
    // this pattern and is left to the validators and to the parsing in apply().
    options.inputFormatters.push_back(
        std::make_shared<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[\\d.]*"))));
    options.validators = {validators::numValidator, validators::notEmptyValidator};
    // Submitting the input does nothing; only the button calls apply().
    options.onSubmitted = [](const QString &) {};
    _input = new UiInputController(std::move(options), this);
    // Validated at once so that error() already speaks for the start text when enable() first
    // reads it below.
    _input->validate();

    auto *layout = list_menu::columnLayout(this);
    for (const auto &[type, name] : EnumNames<MinerFilterComparisonTypeEnum>::table) {
        auto *row = new list_menu::ChoiceRow(QString::fromLatin1(name), trFilterComparison(type),
                                             [this, type = type] {
                                                 // Only remembered and marked; the list's filter
                                                 // stays as it was until Apply.
                                                 _comparison = type;
                                                 markComparison();
                                             });
        row->setTrailing(trailingText(QString::fromUtf8(comparisonSign(type)), theme));
        layout->addWidget(row);
        _comparisons.emplace_back(type, row);
    }
    layout->addWidget(list_menu::divider(theme));

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    const int gap = int(2 * theme->size().u2());
    bodyLayout->setContentsMargins(gap, gap, gap, gap);
    bodyLayout->setSpacing(gap);
    UiInput::Options inputOptions;
    inputOptions.controller = _input;
    inputOptions.theme = theme;
    // The unit is a label beside the input and not part of its text, so apply() parses the bare
    // number.
    if (const QString unit = unitOf(field); !unit.isEmpty())
        inputOptions.suffix = trailingText(unit, theme);
    auto *field_ = new UiInput(std::move(inputOptions));
    field_->setObjectName(QStringLiteral("miners_list.filter.number"));
    bodyLayout->addWidget(field_);
    _apply = new UiButton(i18n::tr(QStringLiteral("common.apply")));
    _apply->setObjectName(QStringLiteral("common.apply"));
    _apply->setType(ButtonTypeEnum::primary);
    _apply->setPrefix(new UiIcon(AppIcons::check, [](const UiSize &size) { return 3 * size.u2(); }));
    _apply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _apply->setOnPressed([this] { apply(); });
    bodyLayout->addWidget(_apply);
    layout->addWidget(body);

    // Apply is enabled only while the input has no error. Run once by hand as well, because the
    // signal comes only with later changes.
    const auto enable = [this] { _apply->setEnabled(!_input->error()); };
    connect(_input, &UiInputController::changed, this, enable);
    enable();
    markComparison();
}

// Validates again and gives up on an error, a list that is gone or a text that does not parse,
// leaving the popover open. _close() stays last, as the editor may go away with the popover.
void FilterNumericEditor::apply()
{
    if (_input->validate() || !_list)
        return;
    const auto number = dart_text::doubleTryParse(_input->text());
    if (!number)
        return;
    _list->modifiersController().addFilter(MinerFilterNumeric{_field, _comparison, *number});
    _close();
}

QString FilterNumericEditor::unitOf(MinerFieldEnum field)
{
    switch (field) {
    case F::power:
        return QStringLiteral(" W");
    case F::chipTemp:
    case F::boardTemp:
        // The letter is the Cyrillic U+0421, not a Latin C, so a search or comparison with the
        // Latin letter does not match.
        return QStringLiteral("\u00B0 \u0421");
    case F::fanSpeed:
        return QStringLiteral(" RPM");
    case F::hotelFeePercent:
        return QStringLiteral("%");
    default:
        return {};
    }
}

// Takes the value of the field's numeric filter first, then that of the first miner in the
// filtered list, and leaves the input empty when that list is empty. A filter on 65.0 gives "65";
// a first miner without a value gives "--".
QString FilterNumericEditor::startText(const MinerListController &list, MinerFieldEnum field)
{
    if (const MinerFilter *filter = list.filters().find(field))
        if (const auto *numeric = std::get_if<MinerFilterNumeric>(&filter->kind()))
            return numberText(numeric->value);
    if (list.filteredOrdered().empty())
        return {};
    const MinerFieldValue value =
        MinerFieldDescriptions::describe(field).value(*list.filteredOrdered().front());
    if (!hasValue(value))
        return QStringLiteral("--");
    if (const int *whole = std::get_if<int>(&value))
        return QString::number(*whole);
    if (const double *real = std::get_if<double>(&value))
        return numberText(*real);
    return plainText(value);
}

void FilterNumericEditor::markComparison()
{
    for (const auto &[type, row] : _comparisons)
        row->setSelected(type == _comparison);
}

// Values matter only for string and range fields. When they are not given for such a field, a
// loader is shown and loadValues() brings the editor later; in the other cases the editor is made
// right here.
MinerListFilterTypeContent::MinerListFilterTypeContent(MinerListController &list, MinerFieldEnum field,
                                                       std::optional<FilterValues> values,
                                                       std::function<void()> close,
                                                       std::function<void()> back, UiThemePtr theme,
                                                       QWidget *parent)
    : QWidget(parent), _list(&list), _field(field), _close(std::move(close)), _theme(std::move(theme))
{
    setObjectName(QStringLiteral("miners_list.filter_type_content"));
    _layout = list_menu::columnLayout(this);
    if (back) {
        _layout->addWidget(new AppTitledBackMenuItem(trMinerField(field), std::move(back)));
        _layout->addWidget(list_menu::divider(_theme));
    }
    const FilterTypeEnum type = MinerFieldFilters::getFilterType(field);
    const bool choices = type == FilterTypeEnum::string || type == FilterTypeEnum::range;
    // An empty list that was given counts as computed and goes straight to the editor; only a
    // missing one starts the loading.
    if (choices && !values) {
        _loader = new AppLoader;
        _layout->addWidget(_loader, 0, Qt::AlignHCenter);
        loadValues();
        return;
    }
    showEditor(values.value_or(FilterValues()));
}

void MinerListFilterTypeContent::showValues(const FilterValues &values)
{
    // There is no editor while the values are loading or for a field without a filter type, and
    // the new values are then dropped.
    if (_editor)
        _editor->showValues(values);
}

// Runs on after the constructor has returned. The popover can close while the values are computed,
// so `self` is checked after the wait, before a member is touched.
QCoro::Task<void> MinerListFilterTypeContent::loadValues()
{
    const QPointer<MinerListFilterTypeContent> self(this);
    auto computing = filter_values::orLogged(filter_values::valuesOver(_field, _list));
    const auto values = co_await std::move(computing);
    if (!values || !self)
        co_return;
    delete std::exchange(_loader, nullptr);
    // The result has two layers: the outer one was checked above, and an empty inner one opens the
    // editor without values.
    showEditor(values->value_or(FilterValues()));
}

// Only the number editor gets _close, since it finishes with Apply; the others write each tap and
// leave the popover open. A field of type none gets no editor.
void MinerListFilterTypeContent::showEditor(const FilterValues &values)
{
    if (!_list)
        return;
    switch (MinerFieldFilters::getFilterType(_field)) {
    case FilterTypeEnum::string:
    case FilterTypeEnum::range:
        _editor = new FilterVariantsEditor(*_list, _field, values, _theme);
        break;
    case FilterTypeEnum::bool_:
        _editor = new FilterBoolEditor(*_list, _field, _theme);
        break;
    case FilterTypeEnum::number:
        _editor = new FilterNumericEditor(*_list, _field, _close, _theme);
        break;
    case FilterTypeEnum::none:
        return;
    }
    _layout->addWidget(_editor);
}
