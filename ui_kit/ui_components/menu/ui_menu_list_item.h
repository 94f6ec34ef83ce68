#pragma once

#include "support/ui_icons.h"
#include "support/ui_pressable.h"

#include <functional>

class UiIcon;
class UiText;

// One row of a popover menu: a flat, full-width button holding, from the start, an optional
// leading element, icon and text (or a widget of the caller's), and an optional trailing
// element at the far end. It takes the accent colours while hovered or pressed; a row without
// an action, or disabled, is drawn in the secondary text colour and ignores the pointer and
// the keys.
class UiMenuListItem : public UiPressable {
    Q_OBJECT

public:
    // Builds an icon or trailing element for the row's theme, hover state and element colour;
    // may return null to fall back to the plain element.
    using ElementBuilder = std::function<QWidget *(const UiTheme &theme, bool hovered, const QColor &color)>;

    explicit UiMenuListItem(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Replaces the text; the row takes ownership.
    void setChild(QWidget *child);
    void setOnTap(std::function<void()> action);
    void setIcon(std::optional<UiIconGlyph> icon);
    void setIconBuilder(ElementBuilder builder);
    // The row takes ownership of leading and trailing elements.
    void setLeading(QWidget *leading);
    void setTrailing(QWidget *trailing);
    // A control at the row's end that takes its own clicks, as a switch that moves while the
    // menu stays open; the row's action runs on a click beside it.
    void setTrailingControl(QWidget *control);
    void setTrailingBuilder(ElementBuilder builder);
    void setColor(std::optional<QColor> color);
    void setPadding(std::optional<QMarginsF> padding);
    void setGap(std::optional<double> gap);

    // The choice in force: its text in the accent colour with a check mark at the row's end
    // (unless the row has a trailing element of its own), and the keyboard starts on it when
    // its menu takes the keyboard.
    void setCurrent(bool current);
    bool isCurrent() const { return _current; }
    // Drawn as under the pointer while set: the row that a key would pick.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    // Under the pointer or highlighted.
    bool isHovered() const { return _hovered; }
    // The colour handed to the icon and trailing elements: the row's own colour when it has
    // one and an action, else the secondary text colour.
    QColor elementColor() const;

protected:
    UiControlLook lookFor(UiWidgetStates states) const override;
    UiBorderRadius borderRadius() const override;
    QColor outlineColor() const override;
    bool hasAction() const override;
    void activate() override;
    double controlHeight() const override;
    QMarginsF contentPadding() const override;
    double minimumControlWidth() const override;
    std::vector<UiContentItem> contentItems() const override;
    bool centersContent() const override { return false; }
    UiFocusOutline::Shape focusOutline() const override;
    void themeChanged() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Builds the icon and trailing elements anew for the current hover state and colour.
    void rebuildElements();
    void replaceElement(QWidget *&slot, const ElementBuilder &builder, QWidget *fallback);
    void hoverChanged();

    UiText *_text;
    QWidget *_child = nullptr;
    QWidget *_leading = nullptr;
    UiIcon *_defaultIcon = nullptr;
    QWidget *_iconElement = nullptr;
    QWidget *_trailing = nullptr;
    QWidget *_trailingElement = nullptr;
    std::function<void()> _onTap;
    std::optional<UiIconGlyph> _icon;
    ElementBuilder _iconBuilder;
    ElementBuilder _trailingBuilder;
    std::optional<QColor> _color;
    std::optional<QMarginsF> _padding;
    std::optional<double> _gap;
    UiIcon *_currentMark = nullptr;
    bool _hovered = false;
    bool _highlighted = false;
    bool _current = false;
};
