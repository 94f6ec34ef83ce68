#pragma once

#include "ui_components/menu/ui_menu_list_item.h"

// The first row of a nested menu: a back arrow and the menu's title (Left on its page presses it
// too); under a moving pointer the
// row reads "Back" instead of the title. A row that comes under a pointer at rest (a page opened
// by a click at that place) reads its title until the pointer moves.
class AppTitledBackMenuItem : public UiMenuListItem {
    Q_OBJECT

public:
    AppTitledBackMenuItem(QString title, std::function<void()> onTap, QWidget *parent = nullptr);

    // The text shown now.
    QString shownText() const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void themeChanged() override;

private:
    void showHovered(bool hovered);

    QString _title;
    class UiText *_text;
    bool _showsBack = false;
};
