#pragma once

#include "support/ui_pressable.h"
#include "ui_components/tag/tag_enums.h"

#include <functional>

class UiText;

// A small coloured chip (counts in titles, platform and status labels) that can also act as a
// button. Without an action it is inert but looks the same.
class UiTag : public UiPressable {
    Q_OBJECT

public:
    explicit UiTag(std::optional<QString> label = std::nullopt, QWidget *parent = nullptr);

    void setLabel(std::optional<QString> label);
    // A ready label (a text, or texts with icons between them) shown after `label`; the tag takes
    // ownership.
    void setLabelWidget(QWidget *labelWidget);
    void setOnPressed(std::function<void()> action);
    void setType(TagTypeEnum type);
    void setSize(TagSizeEnum size);
    void setTagTheme(TagThemeEnum tagTheme);
    void setPrefix(QWidget *prefix);
    void setSuffix(QWidget *suffix);
    void setOverrideBackground(std::optional<QColor> color);
    void setPadding(std::optional<QMarginsF> padding);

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

private:
    UiText *_label;
    std::optional<QString> _labelText;
    QWidget *_labelWidget = nullptr;
    QWidget *_prefix = nullptr;
    QWidget *_suffix = nullptr;
    std::function<void()> _action;
    TagTypeEnum _type = TagTypeEnum::primary;
    TagSizeEnum _size = TagSizeEnum::small;
    TagThemeEnum _tagTheme = TagThemeEnum::plain;
    std::optional<QColor> _overrideBackground;
    std::optional<QMarginsF> _padding;
};
