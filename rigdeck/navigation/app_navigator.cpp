#include "navigation/app_navigator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace {
const char *kRouteProperty = "rigdeckRoute";
}

AppNavigator::AppNavigator(QWidget *parent) : QStackedWidget(parent)
{
    showPage(AppRoutes::getRouteBuilder(RouteSettings{QStringLiteral("/"), {}}), QStringLiteral("/"));
}

void AppNavigator::push(const RouteSettings &settings)
{
    showPage(AppRoutes::getRouteBuilder(settings), settings.name);
}

bool AppNavigator::pop()
{
    if (!canPop())
        return false;
    QWidget *top = currentWidget();
    removeWidget(top);
    top->deleteLater();
    return true;
}

QString AppNavigator::currentRoute() const
{
    return currentWidget() ? currentWidget()->property(kRouteProperty).toString() : QString();
}

void AppNavigator::showPage(QWidget *page, const QString &name)
{
    page->setProperty(kRouteProperty, name);
    addWidget(page);
    setCurrentWidget(page);
    if (count() == 1)
        return;
    auto *fade = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(fade);
    auto *animation = new QPropertyAnimation(fade, "opacity", page);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
