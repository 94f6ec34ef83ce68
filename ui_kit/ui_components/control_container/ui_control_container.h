#pragma once

#include "support/ui_icons.h"
#include "support/ui_layout_units.h"
#include "support/ui_themed_widget.h"
#include "theme/ui_color_set.h"

#include <QVariantAnimation>
#include <optional>

class UiButton;
class CollapseEffect;
class QGraphicsOpacityEffect;
class UiControlContainerContent;
class UiControlContainerWrapper;

// A framed panel of the settings and dialog views: a header with an icon, a title, an
// optional subtitle and a control at the end, and optionally a body under it that a chevron
// button at the end of the header folds away and brings back.
class UiControlContainer : public UiThemedWidget {
    Q_OBJECT

public:
    struct Options {
        UiIconGlyph icon;
        QString title;
        QString subtitle;
        QWidget *trailing = nullptr; // owned
        // Makes the container collapsable; owned.
        QWidget *body = nullptr;
        // Collapsed when absent.
        std::optional<bool> initiallyCollapsed;
        UiThemePtr theme;
        std::optional<UiColorSet> colorSet;
    };

    explicit UiControlContainer(Options options, QWidget *parent = nullptr);

    bool isCollapsable() const { return _body != nullptr; }
    bool isBodyCollapsed() const { return _collapsed; }
    UiControlContainerContent *header() const { return _header; }
    UiControlContainerWrapper *frame() const { return _frame; }
    UiButton *collapseButton() const { return _collapseButton; }
    CollapseEffect *body() const { return _body; }
    // The chevron's turn: 0 pointing down (collapsed) … −0.5 pointing up (expanded).
    double chevronTurns() const;

    void toggleBodyCollapse();

protected:
    void themeChanged() override;

private:
    class Chevron;

    QWidget *buildTrailing(QWidget *trailing);
    QWidget *buildBody(QWidget *body);
    void applyTheme();
    void applyCollapse(bool animate);
    void updateHeaderCorners();

    Options _options;
    UiControlContainerWrapper *_frame;
    UiControlContainerContent *_header = nullptr;
    UiButton *_collapseButton = nullptr;
    Chevron *_chevron = nullptr;
    CollapseEffect *_body = nullptr;
    QGraphicsOpacityEffect *_bodyOpacity = nullptr;
    UiLayoutUnits _units;
    QVariantAnimation _turn;
    bool _collapsed = true;
};
