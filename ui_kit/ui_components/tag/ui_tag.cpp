/*
 * Answers what the pressable base needs to know about a tag: its colours, corner radius, height,
 * padding and row of content. Setters store a value and then refresh, and the overrides work their
 * answers out from the stored fields and the current theme each time, so no derived value is kept
 * here. The label's text view is made once and stays even without a label; contentItems() decides
 * whether it takes part in the row.
 */
#include "ui_components/tag/ui_tag.h"

#include "ui_components/text/ui_text.h"

UiTag::UiTag(std::optional<QString> label, QWidget *parent)
    : UiPressable(parent), _label(new UiText), _labelText(std::move(label))
{
    _label->setText(_labelText.value_or(QString()));
    // The selector captures this, so it must not be run once the tag is gone.
    _label->setStyleSelector([this](const UiTextStyles &) { return getLabelStyle(_size, *theme()); });
    _label->setMaxLines(1);
    adoptContent(_label);
}

// A setter that changes nothing leaves the tag alone: a refresh lays its row out again and
// asks the layouts above it to do the same.
void UiTag::setLabel(std::optional<QString> label)
{
    if (label == _labelText)
        return;
    _labelText = std::move(label);
    _label->setText(_labelText.value_or(QString()));
    refresh();
}

void UiTag::setLabelWidget(QWidget *labelWidget)
{
    replaceContent(_labelWidget, labelWidget);
}

void UiTag::setPrefix(QWidget *prefix)
{
    replaceContent(_prefix, prefix);
}

void UiTag::setSuffix(QWidget *suffix)
{
    replaceContent(_suffix, suffix);
}

void UiTag::setOnPressed(std::function<void()> action)
{
    // Two std::function objects cannot be compared, so unlike setType() or setSize() this
    // refreshes even when the same action is set again.
    _action = std::move(action);
    refresh();
}

void UiTag::setType(TagTypeEnum type)
{
    if (type == _type)
        return;
    _type = type;
    refresh();
}

void UiTag::setSize(TagSizeEnum size)
{
    if (size == _size)
        return;
    _size = size;
    refresh();
}

void UiTag::setTagTheme(TagThemeEnum tagTheme)
{
    if (tagTheme == _tagTheme)
        return;
    _tagTheme = tagTheme;
    refresh();
}

void UiTag::setOverrideBackground(std::optional<QColor> color)
{
    if (color == _overrideBackground)
        return;
    _overrideBackground = color;
    refresh();
}

void UiTag::setPadding(std::optional<QMarginsF> padding)
{
    if (padding == _padding)
        return;
    _padding = padding;
    refresh();
}

UiControlLook UiTag::lookFor(UiWidgetStates states) const
{
    const UiTheme &t = *theme();
    // An override colour holds whatever the states are; without one, the states pick the
    // background. The text colour and the border do not depend on the states.
    return UiControlLook{
        _overrideBackground.value_or(getBackgroundColorProperty(_type, t, _tagTheme)(states)),
        getForegroundColorProperty(_type, t, _tagTheme),
        getBorderSideProperty(_type, t, _tagTheme),
    };
}

UiBorderRadius UiTag::borderRadius() const
{
    return UiBorderRadius::circular(getBorderRadius(_size, *theme()));
}

QColor UiTag::outlineColor() const
{
    return getColorSet(_type, *theme()).main;
}

bool UiTag::hasAction() const
{
    return bool(_action);
}

void UiTag::activate()
{
    // An empty std::function throws when called, so this may run only while hasAction() is true.
    _action();
}

double UiTag::controlHeight() const
{
    return getHeight(_size, *theme());
}

QMarginsF UiTag::contentPadding() const
{
    // A padding of its own replaces the theme's on all four sides, including the top and bottom
    // that are otherwise 0.
    if (_padding)
        return *_padding;
    const double side = getPadding(_size, *theme());
    return QMarginsF(side, 0, side, 0);
}

double UiTag::minimumControlWidth() const
{
    // UiTagPainter::width() has the same lower limit; change both together or painted tags and
    // widgets differ in width.
    return 3 * theme()->size().u2();
}

std::vector<UiContentItem> UiTag::contentItems() const
{
    // An empty label string counts as no label, so it adds neither an item nor a gap.
    const bool hasContent = _labelWidget || (_labelText && !_labelText->isEmpty());
    const double gap = theme()->size().u2();
    std::vector<UiContentItem> items;
    if (_prefix)
        items.push_back({_prefix});
    // Each item carries the gap before it. With a gap of 4, prefix, label and suffix get 0, 4 and
    // 4; a prefix and suffix with nothing between them get 0 and 0.
    double before = _prefix && hasContent ? gap : 0;
    if (_labelText && !_labelText->isEmpty()) {
        items.push_back({_label, before});
        // The label has used up the gap after the prefix, so a label widget follows the label
        // directly.
        before = 0;
    }
    if (_labelWidget)
        items.push_back({_labelWidget, before});
    if (_suffix)
        items.push_back({_suffix, hasContent ? gap : 0});
    return items;
}
