/*
 * Keeps the stack of route pages and plays at most one transition over it. Push and pop both end a
 * running transition first, then change the stack, then start the next one.
 */
#include "navigation/app_navigator.h"

namespace {
const char *kRouteProperty = "rigdeckRoute";
}

AppNavigator::AppNavigator(QWidget *parent, std::shared_ptr<AppClock> clock)
    : QStackedWidget(parent), _clock(std::move(clock))
{
    showPage(AppRoutes::getRouteBuilder(RouteSettings{QStringLiteral("/"), {}}), QStringLiteral("/"));
}

AppNavigator::~AppNavigator()
{
    // Deleted by hand so that it settles its pages while the stack still holds them.
    delete _transition.data();
}

void AppNavigator::push(const RouteSettings &settings)
{
    // The page is built first, so an unknown route throws before the stack is touched.
    showPage(AppRoutes::getRouteBuilder(settings), settings.name);
}

bool AppNavigator::pop()
{
    if (!canPop())
        return false;
    finishTransition();
    // Out of the stack at once; it stays a child, drawn over the page under it while it goes.
    QWidget *top = currentWidget();
    // Taken while the page still has its place in the stack.
    QImage picture = leavingPictureOf(*top);
    removeWidget(top);
    _transition = new PageTransition(top, currentWidget(), true, _clock, this, std::move(picture));
    return true;
}

QString AppNavigator::currentRoute() const
{
    return currentWidget() ? currentWidget()->property(kRouteProperty).toString() : QString();
}

void AppNavigator::showPage(QWidget *page, const QString &name)
{
    finishTransition();
    QWidget *under = currentWidget();
    page->setProperty(kRouteProperty, name);
    addWidget(page);
    setCurrentWidget(page);
    // The first page has nothing under it and appears without a transition.
    if (under) {
        _transition = new PageTransition(page, under, false, _clock, this);
        prepareLeavingPicture(*this);
    }
}

void AppNavigator::finishTransition()
{
    if (_transition)
        _transition->finish();
}
