#pragma once

#include "theme/ui_theme.h"

#include <QProxyStyle>

// Qt's scroll bars in the kit's look, for every scrolling view of the application: a slim
// rounded thumb with no arrows and no groove, 2·u1 thick (3·u1 under the pointer) and 2·u1 from
// the outer edge, in the divider colour (the hovered border colour while dragged). A bar reads
// the theme of the view it scrolls and follows its changes; one outside any themed tree keeps
// the platform's look. The bar keeps the room of its hovered width, so hovering moves nothing.
// Installed once for the whole application: QApplication::setStyle(new UiScrollBarStyle).
class UiScrollBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    UiScrollBarStyle() = default;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    // The corner between two bars stays empty.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The theme of a scroll bar (or of the view it belongs to); null outside a themed tree.
    static UiThemePtr themeOf(const QWidget *widget);
};
