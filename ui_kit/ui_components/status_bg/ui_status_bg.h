#pragma once

#include "support/ui_themed_widget.h"
#include "util/enum_names.h"

#include <QVariantAnimation>

#include <array>

enum class UiStatusBgType { page, section, disabled, success, focus, warning, danger, error };

template <>
struct EnumNames<UiStatusBgType> {
    static constexpr const char *typeName = "UiStatusBgType";
    static constexpr std::array<std::pair<UiStatusBgType, const char *>, 8> table{{
        {UiStatusBgType::page, "page"},
        {UiStatusBgType::section, "section"},
        {UiStatusBgType::disabled, "disabled"},
        {UiStatusBgType::success, "success"},
        {UiStatusBgType::focus, "focus"},
        {UiStatusBgType::warning, "warning"},
        {UiStatusBgType::danger, "danger"},
        {UiStatusBgType::error, "error"},
    }};
};

QColor getBackground(UiStatusBgType type, const UiTheme &theme);
QColor getTextColor(UiStatusBgType type, const UiTheme &theme);
QColor getBorderColor(UiStatusBgType type, const UiTheme &theme, bool hovered);

// A framed, tinted box that highlights a block of content; the content's default text colour
// is the type's, and it fades to the new one over 200 ms when the type or theme changes. A
// hoverable box brightens its frame under the pointer.
class UiStatusBg : public UiThemedWidget {
    Q_OBJECT

public:
    // The box takes ownership of `child`.
    UiStatusBg(UiStatusBgType type, QWidget *child, QWidget *parent = nullptr);

    void setType(UiStatusBgType type);
    void setHoverable(bool hoverable, std::optional<Qt::CursorShape> cursor = std::nullopt);
    bool isHovered() const { return _hovered; }

protected:
    void themeChanged() override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTextColor(const QColor &color);

    UiStatusBgType _type;
    std::optional<QColor> _textColor;
    QVariantAnimation _textColorAnimation;
    bool _hoverable = false;
    bool _hovered = false;
};
