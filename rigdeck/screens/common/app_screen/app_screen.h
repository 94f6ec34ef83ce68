#pragma once

#include "support/ui_themed_widget.h"

class AppNavigator;
class QLabel;

// The home of the window application: a header bar whose left part moves the window, with the
// window's caption buttons on the right, the content navigator of the routes, and a footer
// with the copyright and the version.
class AppScreen : public UiThemedWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 55;

    explicit AppScreen(QWidget *parent = nullptr);

    AppNavigator *navigator() const { return _navigator; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    class HeaderDragArea;
    AppNavigator *_navigator;
    QLabel *_title;
    QLabel *_subtitle;
    QLabel *_copyright;
    QLabel *_version;
};
