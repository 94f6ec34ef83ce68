#pragma once

#include "theme/ui_theme.h"

#include <QWidget>

// The base of the kit's controls: a control paints with the theme it was given, else with the
// theme given to the nearest control above it or held by the nearest provider, whichever is
// nearer, looked up when it is needed (controls are often created before they are placed in
// the tree, and the parts of a control given a theme must follow it). A change of the
// provider's theme, which is also how the appearance scale changes, a move to another tree and
// the first showing in a themed tree call themeChanged().
class UiThemedWidget : public QWidget {
    Q_OBJECT

public:
    explicit UiThemedWidget(QWidget *parent = nullptr);

    // The theme to use; throws when none was given and no provider is above the control.
    UiThemePtr theme() const;
    // Whether theme() has one to give.
    bool hasTheme() const;

    // A theme of the control's own, for it and the controls inside it, in place of the
    // provider's; null returns to the provider.
    void setTheme(UiThemePtr theme);

    // The theme any widget at `widget`'s place reads, themed control or not (the nearest given
    // to a control at or above it, or held by a provider, whichever is nearer); null when none.
    static UiThemePtr themeAt(const QWidget *widget);

protected:
    bool event(QEvent *event) override;

    // Sizes and colours may all have changed, or the language of the texts (on
    // `QEvent::LanguageChange`): by default the geometry is recomputed and the control
    // repainted. Controls that keep derived values refresh them here.
    virtual void themeChanged();

private:
    void readTheme();

    UiThemePtr _theme;
    // Whether themeChanged() ran with a theme to read.
    bool _themeRead = false;
};
