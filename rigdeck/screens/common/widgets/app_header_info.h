#pragma once

#include "popover_button.h"
#include "screens/common/value_group/app_value_group.h"
#include "support/ui_tappable.h"
#include "theme/ui_color_set.h"

#include <functional>
#include <optional>

class UiMenuButton;

// A framed figure of a screen's header: a value with its title, optionally coloured by a
// colour set, after a leading view or a small level bar, and opening a menu or reacting to a
// tap. Only a figure with a menu or a tap action reacts to the pointer.
class AppHeaderInfo : public UiThemedWidget {
    Q_OBJECT

public:
    using MenuBuilder = std::function<QWidget *(const PopoverMenuContentBuilderParams &)>;

    struct Options {
        QString title;
        std::optional<QString> value;
        QWidget *valueWidget = nullptr; // owned by the figure
        QWidget *leading = nullptr;     // owned by the figure
        std::optional<QString> tooltip;
        std::optional<UiColorSet> colorSet;
        MenuBuilder menuBuilder;
        std::function<void()> onTap;
        std::optional<double> progress; // 0 … 1, shown as a level bar
        std::optional<double> fixedWidth;
    };

    explicit AppHeaderInfo(Options options, QWidget *parent = nullptr);

    // Takes the title, value, tooltip, share and tap action of `options` in place; the views,
    // menu, colours and width stay as built, and so does the level bar's presence.
    void setValues(const Options &options);

    // How high the bar is filled for a progress: a tenth even when empty.
    static double levelFill(double progress) { return 0.1 + 0.9 * std::clamp(progress, 0.0, 1.0); }

    class Frame;
    Frame *frame() const { return _frame; }
    UiMenuButton *menuButton() const { return _menuButton; }

protected:
    void themeChanged() override;

private:
    Frame *_frame;
    UiMenuButton *_menuButton = nullptr;
};

// The frame of a header figure: it paints the box, the border and the level bar.
class AppHeaderInfo::Frame : public UiTappable {
    Q_OBJECT

public:
    Frame(const AppHeaderInfo::Options &options, QWidget *parent = nullptr);

    bool isInteractive() const { return static_cast<bool>(_onTap); }
    // None leaves the frame inert: no click cursor, no keyboard focus.
    void setOnTap(std::function<void()> onTap);
    void setValues(const AppHeaderInfo::Options &options);
    // The colours in use now: background and border.
    std::pair<QColor, QColor> colors() const;
    QRectF levelBarRect() const;
    AppValueGroup *figure() const { return _figure; }

protected:
    void tapped() override;
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void applyTheme();

    std::optional<UiColorSet> _colorSet;
    std::function<void()> _onTap;
    bool _focusable = false;
    QWidget *_box = nullptr;
    AppValueGroup *_figure;
    QWidget *_chevron = nullptr;
};

// The bar at the top of a screen's content that holds its figures: the leading view at the
// start and the trailing view at the end.
class AppContentHeader : public UiThemedWidget {
    Q_OBJECT

public:
    AppContentHeader(QWidget *leading, QWidget *trailing, QWidget *parent = nullptr);

    // The height of its content (8 u2); the bar adds 2 u2 above and below.
    static double getHeight(const UiTheme &theme) { return 8 * theme.size().u2(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;
};

// The framed panel around a screen's controls: an inner bordered box inside a thick outline
// in the panel colour, with the panel shadow.
class AppControlPanel : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppControlPanel(QWidget *child, QWidget *parent = nullptr);

    // Where its painted box begins, below the room its shadow takes.
    int boxTop() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void themeChanged() override;

private:
    void paintPanel(QPainter &painter, const QRectF &rect) const;
    void queueLook();
    void prepareLook();

    bool _lookQueued = false;
};
