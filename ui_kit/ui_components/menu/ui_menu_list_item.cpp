#include "ui_components/menu/ui_menu_list_item.h"

#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <algorithm>

namespace {

constexpr auto kStateAnimation = std::chrono::milliseconds(100);

} // namespace

UiMenuListItem::UiMenuListItem(const QString &text, QWidget *parent)
    : UiPressable(parent), m_text(new UiText(text))
{
    m_text->setStyleSelector([](const UiTextStyles &styles) { return styles.bold13(); });
    adoptContent(m_text);
    setStateAnimationDuration(kStateAnimation);
}

void UiMenuListItem::setText(const QString &text)
{
    m_text->setText(text);
    refresh();
}

void UiMenuListItem::setChild(QWidget *child)
{
    replaceContent(m_child, child);
}

void UiMenuListItem::setOnTap(std::function<void()> action)
{
    m_onTap = std::move(action);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setIcon(std::optional<UiIconGlyph> icon)
{
    m_icon = icon;
    rebuildElements();
    refresh();
}

void UiMenuListItem::setIconBuilder(ElementBuilder builder)
{
    m_iconBuilder = std::move(builder);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setLeading(QWidget *leading)
{
    replaceContent(m_leading, leading);
}

void UiMenuListItem::setTrailing(QWidget *trailing)
{
    if (m_trailingElement == m_trailing)
        m_trailingElement = nullptr;
    delete m_trailing;
    m_trailing = trailing;
    if (trailing)
        adoptContent(trailing);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setTrailingBuilder(ElementBuilder builder)
{
    m_trailingBuilder = std::move(builder);
    rebuildElements();
    refresh();
}

void UiMenuListItem::setColor(std::optional<QColor> color)
{
    m_color = color;
    rebuildElements();
    refresh();
}

void UiMenuListItem::setPadding(std::optional<QMarginsF> padding)
{
    m_padding = padding;
    refresh();
}

void UiMenuListItem::setGap(std::optional<double> gap)
{
    m_gap = gap;
    refresh();
}

QColor UiMenuListItem::elementColor() const
{
    if (m_color && m_onTap)
        return *m_color;
    return theme()->colorScheme().text().secondary();
}

void UiMenuListItem::replaceElement(QWidget *&slot, const ElementBuilder &builder,
                                    QWidget *fallback)
{
    if (slot != m_defaultIcon && slot != m_trailing)
        delete slot; // built for the previous state
    QWidget *built = builder ? builder(*theme(), m_hovered, elementColor()) : nullptr;
    slot = built ? built : fallback;
    if (built)
        adoptContent(built);
}

void UiMenuListItem::rebuildElements()
{
    if (!hasTheme())
        return; // built when the row reaches a themed tree
    const UiThemePtr t = theme();
    if (m_icon && !m_iconBuilder) {
        if (!m_defaultIcon) {
            m_defaultIcon = new UiIcon(*m_icon, [](const UiSize &size) { return 4 * size.u2(); });
            adoptContent(m_defaultIcon);
        }
        m_defaultIcon->setGlyph(*m_icon);
        // Whatever the row's colour, the icon turns to the accent under the pointer.
        m_defaultIcon->setColor(m_hovered ? t->colorScheme().accent().main : elementColor());
    }
    QWidget *iconFallback = m_iconBuilder ? nullptr : (m_icon ? m_defaultIcon : nullptr);
    replaceElement(m_iconElement, m_iconBuilder, iconFallback);
    replaceElement(m_trailingElement, m_trailingBuilder, m_trailing);
}

void UiMenuListItem::hoverChanged()
{
    const bool hovered = bool(states() & UiWidgetState::hovered);
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    rebuildElements();
    refresh();
}

UiControlLook UiMenuListItem::lookFor(UiWidgetStates states) const
{
    const UiColorScheme &scheme = theme()->colorScheme();
    const UiColorSet &accent = scheme.accent();
    if (states & UiWidgetState::pressed)
        return {accent.tint10, accent.pressed, std::nullopt};
    if (states & UiWidgetState::hovered)
        return {accent.tint04, accent.main, std::nullopt};
    if (states & UiWidgetState::disabled)
        return {Qt::transparent, scheme.text().secondary(), std::nullopt};
    return {Qt::transparent, m_color.value_or(scheme.text().regular()), std::nullopt};
}

UiBorderRadius UiMenuListItem::borderRadius() const
{
    return {};
}

QColor UiMenuListItem::outlineColor() const
{
    return theme()->colorScheme().accent().main;
}

UiFocusOutline::Shape UiMenuListItem::focusOutline() const
{
    // Inside the row: rows sit edge to edge in their menu.
    const double u1 = theme()->size().u1();
    return {UiBorderRadius::circular(u1), 0, -1, u1, outlineColor()};
}

bool UiMenuListItem::hasAction() const
{
    return bool(m_onTap);
}

void UiMenuListItem::activate()
{
    m_onTap();
}

double UiMenuListItem::controlHeight() const
{
    const QMarginsF padding = contentPadding();
    double content = 0;
    for (const UiContentItem &item : contentItems())
        content = std::max(content, double(uiItemSize(item.widget).height()));
    return std::max(5 * theme()->size().u2().value, padding.top() + content + padding.bottom());
}

QMarginsF UiMenuListItem::contentPadding() const
{
    if (m_padding)
        return *m_padding;
    const UiSize &size = theme()->size();
    return QMarginsF(4 * size.u2(), size.u1() + size.u2(), 4 * size.u2(), size.u1() + size.u2());
}

double UiMenuListItem::minimumControlWidth() const
{
    return 5 * theme()->size().u2();
}

std::vector<UiContentItem> UiMenuListItem::contentItems() const
{
    const double gap = m_gap.value_or(2 * theme()->size().u2());
    std::vector<UiContentItem> items;
    double pending = 0;
    if (m_leading) {
        items.push_back({m_leading});
        pending = gap;
    }
    if (m_icon || m_iconBuilder) {
        // An icon builder that builds nothing leaves its gap, as an empty element would.
        if (m_iconElement) {
            items.push_back({m_iconElement, pending});
            pending = 0;
        }
        pending += gap;
    }
    // The text fills the row, which puts the trailing element at the far end.
    items.push_back({m_child ? m_child : m_text, pending, true});
    if (m_trailingElement)
        items.push_back({m_trailingElement});
    return items;
}

void UiMenuListItem::themeChanged()
{
    rebuildElements();
    UiPressable::themeChanged();
}

void UiMenuListItem::enterEvent(QEnterEvent *event)
{
    UiPressable::enterEvent(event);
    hoverChanged();
}

void UiMenuListItem::leaveEvent(QEvent *event)
{
    UiPressable::leaveEvent(event);
    hoverChanged();
}

void UiMenuListItem::changeEvent(QEvent *event)
{
    UiPressable::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        hoverChanged();
}
