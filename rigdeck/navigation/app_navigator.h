#pragma once

#include "navigation/app_routes.h"

#include <QStackedWidget>

// The app screen's content navigator: a stack of route pages that starts on "/". A pushed page
// fades in over its scaling from half size, as the routes' transition.
class AppNavigator : public QStackedWidget {
    Q_OBJECT

public:
    explicit AppNavigator(QWidget *parent = nullptr);

    // Opens the route above the current page; throws AppRouteNotFound for an unknown name.
    void push(const RouteSettings &settings);
    // Closes the top page; the first one stays.
    bool pop();
    bool canPop() const { return count() > 1; }
    QString currentRoute() const;

private:
    void showPage(QWidget *page, const QString &name);
};
