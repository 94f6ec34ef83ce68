#pragma once

#include "support/ui_icons.h"
#include "support/ui_pressable.h"
#include "ui_components/button/button_enums.h"
#include "ui_components/icon/ui_icon.h"

#include <QCoro/QCoroTask>
#include <functional>

class UiButtonProgressIndicator;
class UiText;

// The one button of the GUI: a type picks its colour set, a size its height, padding and label
// style, a mode how the colour is applied. A label sits between optional prefix and suffix
// widgets (usually icons). With an asynchronous action the button is a loading button: it is
// disabled and shows a progress indicator until the action completes.
class UiButton : public UiPressable {
    Q_OBJECT

public:
    explicit UiButton(const QString &label = {}, QWidget *parent = nullptr);

    // An icon-only button: the glyph as prefix, no label, 3·u1 of padding on either side.
    static UiButton *icon(UiIconGlyph glyph, UiIconSize iconSize, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setOnPressed(std::function<void()> action);
    void setOnPressedAsync(std::function<QCoro::Task<void>()> action);
    void setType(ButtonTypeEnum type);
    void setSize(ButtonSizeEnum size);
    void setMode(ButtonModeEnum mode);
    // The button takes ownership of prefix and suffix.
    void setPrefix(QWidget *prefix);
    void setSuffix(QWidget *suffix);
    void setButtonContentPadding(std::optional<QMarginsF> padding);
    void setGroupAlignment(std::optional<UiAlignment> alignment);
    void setForceBorderless(bool borderless);
    void setOverrideBackground(std::optional<QColor> color);
    void setOverrideForeground(std::optional<QColor> color);
    void setLabelStyle(std::optional<UiTextStyle> style);

    bool isLoading() const { return m_busy; }
    // The side of the progress indicator: the height less the vertical padding.
    double progressIndicatorSide() const;

signals:
    void loadingChanged(bool loading);

protected:
    UiControlLook lookFor(UiWidgetStates states) const override;
    UiBorderRadius borderRadius() const override;
    QColor outlineColor() const override;
    bool hasAction() const override;
    bool isBusy() const override { return m_busy; }
    void activate() override;
    double controlHeight() const override;
    QMarginsF contentPadding() const override;
    double minimumControlWidth() const override;
    std::vector<UiContentItem> contentItems() const override;
    void themeChanged() override;

private:
    QCoro::Task<void> runAsync();
    void setBusy(bool busy);
    void prepareIndicators();

    UiText *m_label;
    QWidget *m_prefix = nullptr;
    QWidget *m_suffix = nullptr;
    UiButtonProgressIndicator *m_prefixIndicator = nullptr;
    UiButtonProgressIndicator *m_labelIndicator = nullptr;
    UiButtonProgressIndicator *m_suffixIndicator = nullptr;
    std::function<void()> m_action;
    std::function<QCoro::Task<void>()> m_asyncAction;
    bool m_busy = false;
    bool m_iconOnly = false;
    ButtonTypeEnum m_type = ButtonTypeEnum::standard;
    ButtonSizeEnum m_size = ButtonSizeEnum::standard;
    ButtonModeEnum m_mode = ButtonModeEnum::standard;
    std::optional<QMarginsF> m_contentPadding;
    std::optional<UiAlignment> m_groupAlignment;
    bool m_forceBorderless = false;
    std::optional<QColor> m_overrideBackground;
    std::optional<QColor> m_overrideForeground;
    std::optional<UiTextStyle> m_labelStyle;
};
