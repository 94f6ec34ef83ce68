/*
 * Stacks a value and an optional caption in a column, with text styles chosen by size. The
 * constructor does all the building, so size, texts and the presence of a caption are settled
 * there, and the setters change colours only. Mouse presses and releases are accepted here, which
 * stops Qt from passing them on to the parent widget.
 */
#include "ui_components/value_group/ui_value_group.h"

#include "ui_components/text/ui_text.h"

#include <QMouseEvent>
#include <QVBoxLayout>

UiTextStyle getValueStyle(UiValueGroupSizeEnum size, const UiTheme &theme)
{
    const UiTextStyles &styles = theme.textStyles();
    switch (size) {
    case UiValueGroupSizeEnum::small:
        return styles.value12();
    case UiValueGroupSizeEnum::medium:
        return styles.inputValue().regular;
    case UiValueGroupSizeEnum::large:
        return styles.value18();
    case UiValueGroupSizeEnum::extraLarge:
        return styles.value24();
    }
    // Reached only by a value outside the enum. Having no default label lets compilers warn when a
    // new size is not handled above.
    return styles.inputValue().regular;
}

UiTextStyle getDescriptionStyle(UiValueGroupSizeEnum size, const UiTheme &theme)
{
    const UiTextStyles &styles = theme.textStyles();
    switch (size) {
    case UiValueGroupSizeEnum::small:
        return styles.caption9();
    case UiValueGroupSizeEnum::medium:
        return styles.caption10();
    // The two larger sizes share one caption style.
    default:
        return styles.inputLabel().regular;
    }
}

UiValueGroup::UiValueGroup(UiThemePtr theme, const QString &value, std::optional<QString> description,
                           UiValueGroupSizeEnum size, QWidget *parent)
    : UiThemedWidget(parent), _value(new UiText(value))
{
    setTheme(theme);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Items stack in the order they are added, so the order of these calls and the stretches sets
    // the arrangement. Adding a text to the layout also makes this group its parent and owner.
    auto line = [&](UiText *text, UiTextStyle style) {
        text->setTheme(theme);
        text->setStyle(style);
        text->setMaxLines(1);
        text->setOverflow(UiTextOverflow::ellipsis);
        layout->addWidget(text, 0, Qt::AlignLeft);
    };
    // The group is laid out from the bottom: free space goes between value and caption, or
    // above a value without caption.
    if (!description)
        layout->addStretch(1);
    // The style is resolved once from the theme given here, which must not be null, and stored in
    // the text as a fixed style.
    line(_value, getValueStyle(size, *theme));
    if (description) {
        layout->addStretch(1);
        _description = new UiText(*description);
        line(_description, getDescriptionStyle(size, *theme));
    }
}

void UiValueGroup::setValueColor(std::optional<QColor> color)
{
    _value->setColor(color);
}

void UiValueGroup::setDescriptionColor(std::optional<QColor> color)
{
    // Without a caption the colour is dropped, not kept for later.
    if (_description)
        _description->setColor(color);
}

void UiValueGroup::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void UiValueGroup::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
