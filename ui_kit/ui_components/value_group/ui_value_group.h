/*
 * Declares a widget that shows a value over an optional caption, and the size enum that selects a
 * text style for each of them. The style functions stand outside the class and need only a size
 * and a theme, so they can be used without a group.
 */
#pragma once

#include "support/ui_themed_widget.h"
#include "util/enum_names.h"

#include <array>

class UiText;

enum class UiValueGroupSizeEnum { small, medium, large, extraLarge };

template <>
struct EnumNames<UiValueGroupSizeEnum> {
    static constexpr const char *typeName = "UiValueGroupSizeEnum";
    static constexpr std::array<std::pair<UiValueGroupSizeEnum, const char *>, 4> table{{
        {UiValueGroupSizeEnum::small, "small"},
        {UiValueGroupSizeEnum::medium, "medium"},
        {UiValueGroupSizeEnum::large, "large"},
        {UiValueGroupSizeEnum::extraLarge, "extraLarge"},
    }};
};

UiTextStyle getValueStyle(UiValueGroupSizeEnum size, const UiTheme &theme);
UiTextStyle getDescriptionStyle(UiValueGroupSizeEnum size, const UiTheme &theme);

// A value with an optional caption below it, each on one line and elided. It keeps clicks
// from falling through to what lies below.
class UiValueGroup : public UiThemedWidget {
    Q_OBJECT

public:
    // An empty description string still makes a caption that takes up its line height;
    // std::nullopt leaves the caption out.
    UiValueGroup(UiThemePtr theme, const QString &value, std::optional<QString> description,
                 UiValueGroupSizeEnum size = UiValueGroupSizeEnum::medium, QWidget *parent = nullptr);

    // An absent colour brings back the style's own colour or, if it has none, the inherited text
    // colour.
    void setValueColor(std::optional<QColor> color);
    void setDescriptionColor(std::optional<QColor> color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    UiText *_value;
    // Stays null for the group's whole life when it is built without a caption, so check it before
    // use.
    UiText *_description = nullptr;
};
