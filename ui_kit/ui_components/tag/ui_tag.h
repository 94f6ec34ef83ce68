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
    // A ready label shown after `label`; the tag takes ownership.
    void setLabelWidget(UiText *labelWidget);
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
    UiText *m_label;
    std::optional<QString> m_labelText;
    QWidget *m_labelWidget = nullptr;
    QWidget *m_prefix = nullptr;
    QWidget *m_suffix = nullptr;
    std::function<void()> m_action;
    TagTypeEnum m_type = TagTypeEnum::primary;
    TagSizeEnum m_size = TagSizeEnum::small;
    TagThemeEnum m_tagTheme = TagThemeEnum::plain;
    std::optional<QColor> m_overrideBackground;
    std::optional<QMarginsF> m_padding;
};
