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

    bool isLoading() const { return _busy; }
    // The side of the progress indicator: the height less the vertical padding.
    double progressIndicatorSide() const;

signals:
    void loadingChanged(bool loading);

protected:
    UiControlLook lookFor(UiWidgetStates states) const override;
    UiBorderRadius borderRadius() const override;
    QColor outlineColor() const override;
    bool hasAction() const override;
    bool isBusy() const override { return _busy; }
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

    UiText *_label;
    QWidget *_prefix = nullptr;
    QWidget *_suffix = nullptr;
    UiButtonProgressIndicator *_prefixIndicator = nullptr;
    UiButtonProgressIndicator *_labelIndicator = nullptr;
    UiButtonProgressIndicator *_suffixIndicator = nullptr;
    std::function<void()> _action;
    std::function<QCoro::Task<void>()> _asyncAction;
    bool _busy = false;
    bool _iconOnly = false;
    ButtonTypeEnum _type = ButtonTypeEnum::standard;
    ButtonSizeEnum _size = ButtonSizeEnum::standard;
    ButtonModeEnum _mode = ButtonModeEnum::standard;
    std::optional<QMarginsF> _contentPadding;
    std::optional<UiAlignment> _groupAlignment;
    bool _forceBorderless = false;
    std::optional<QColor> _overrideBackground;
    std::optional<QColor> _overrideForeground;
    std::optional<UiTextStyle> _labelStyle;
};
