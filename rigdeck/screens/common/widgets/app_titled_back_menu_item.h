#pragma once

#include "ui_components/menu/ui_menu_list_item.h"

// The first row of a nested menu: a back arrow and the menu's title; under the pointer the row
// reads "Back" instead of the title.
class AppTitledBackMenuItem : public UiMenuListItem {
    Q_OBJECT

public:
    AppTitledBackMenuItem(QString title, std::function<void()> onTap, QWidget *parent = nullptr);

    // The text shown now.
    QString shownText() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void themeChanged() override;

private:
    void showHovered(bool hovered);

    QString _title;
    class UiText *_text;
    bool _showsBack = false;
};
