#pragma once

#include "app_infrastructure/seasonal_theme.h"
#include "support/ui_themed_widget.h"

#include <vector>

// A layer of the app screen that shows while its seasonal theme is active and the header's
// switch does not hide the decorations, covers its parent and lets the pointer through.
class SeasonalDecoration : public UiThemedWidget {
    Q_OBJECT

public:
    SeasonalDecoration(UiEggEnum egg, QWidget *parent);

    // Whether the season and the switch want the layer now.
    bool isWanted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    UiEggEnum _egg;
    std::vector<Subscription> _subscriptions;
};
