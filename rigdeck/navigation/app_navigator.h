#pragma once

#include "app_infrastructure/app_clock.h"
#include "navigation/app_routes.h"
#include "navigation/page_transition.h"

#include <QPointer>
#include <QStackedWidget>
#include <memory>

// The app screen's content navigator: a stack of route pages that starts on "/". A pushed page
// comes in and a popped one goes out with the routes' transition, timed by the clock; the stack
// itself changes at once.
class AppNavigator : public QStackedWidget {
    Q_OBJECT

public:
    explicit AppNavigator(QWidget *parent = nullptr, std::shared_ptr<AppClock> clock = AppClock::system());
    ~AppNavigator() override;

    // Opens the route above the current page; throws AppRouteNotFound for an unknown name.
    void push(const RouteSettings &settings);
    // Closes the top page; the first one stays.
    bool pop();
    bool canPop() const { return count() > 1; }
    QString currentRoute() const;

    // The transition under way, else none.
    PageTransition *transition() const { return _transition; }

private:
    void showPage(QWidget *page, const QString &name);
    void finishTransition();

    std::shared_ptr<AppClock> _clock;
    QPointer<PageTransition> _transition;
};
