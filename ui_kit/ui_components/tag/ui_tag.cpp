#include "ui_components/tag/ui_tag.h"

#include "ui_components/text/ui_text.h"

UiTag::UiTag(std::optional<QString> label, QWidget *parent)
    : UiPressable(parent), m_label(new UiText), m_labelText(std::move(label))
{
    m_label->setText(m_labelText.value_or(QString()));
    m_label->setStyleSelector([this](const UiTextStyles &) { return getLabelStyle(m_size, *theme()); });
    m_label->setMaxLines(1);
    adoptContent(m_label);
}

void UiTag::setLabel(std::optional<QString> label)
{
    m_labelText = std::move(label);
    m_label->setText(m_labelText.value_or(QString()));
    refresh();
}

void UiTag::setLabelWidget(UiText *labelWidget)
{
    replaceContent(m_labelWidget, labelWidget);
}

void UiTag::setPrefix(QWidget *prefix)
{
    replaceContent(m_prefix, prefix);
}

void UiTag::setSuffix(QWidget *suffix)
{
    replaceContent(m_suffix, suffix);
}

void UiTag::setOnPressed(std::function<void()> action)
{
    m_action = std::move(action);
    refresh();
}

void UiTag::setType(TagTypeEnum type)
{
    m_type = type;
    refresh();
}

void UiTag::setSize(TagSizeEnum size)
{
    m_size = size;
    refresh();
}

void UiTag::setTagTheme(TagThemeEnum tagTheme)
{
    m_tagTheme = tagTheme;
    refresh();
}

void UiTag::setOverrideBackground(std::optional<QColor> color)
{
    m_overrideBackground = color;
    refresh();
}

void UiTag::setPadding(std::optional<QMarginsF> padding)
{
    m_padding = padding;
    refresh();
}

UiControlLook UiTag::lookFor(UiWidgetStates states) const
{
    const UiTheme &t = *theme();
    return UiControlLook{
        m_overrideBackground.value_or(getBackgroundColorProperty(m_type, t, m_tagTheme)(states)),
        getForegroundColorProperty(m_type, t, m_tagTheme),
        getBorderSideProperty(m_type, t, m_tagTheme),
    };
}

UiBorderRadius UiTag::borderRadius() const
{
    return UiBorderRadius::circular(getBorderRadius(m_size, *theme()));
}

QColor UiTag::outlineColor() const
{
    return getColorSet(m_type, *theme()).main;
}

bool UiTag::hasAction() const
{
    return bool(m_action);
}

void UiTag::activate()
{
    m_action();
}

double UiTag::controlHeight() const
{
    return getHeight(m_size, *theme());
}

QMarginsF UiTag::contentPadding() const
{
    if (m_padding)
        return *m_padding;
    const double side = getPadding(m_size, *theme());
    return QMarginsF(side, 0, side, 0);
}

double UiTag::minimumControlWidth() const
{
    return 3 * theme()->size().u2();
}

std::vector<UiContentItem> UiTag::contentItems() const
{
    const bool hasContent = m_labelWidget || (m_labelText && !m_labelText->isEmpty());
    const double gap = theme()->size().u2();
    std::vector<UiContentItem> items;
    if (m_prefix)
        items.push_back({m_prefix});
    double before = m_prefix && hasContent ? gap : 0;
    if (m_labelText && !m_labelText->isEmpty()) {
        items.push_back({m_label, before});
        before = 0;
    }
    if (m_labelWidget)
        items.push_back({m_labelWidget, before});
    if (m_suffix)
        items.push_back({m_suffix, hasContent ? gap : 0});
    return items;
}
