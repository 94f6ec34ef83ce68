#include "navigation/app_navigator.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include "ui_components/dialog/ui_dialog_route.h"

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
    fade->setOpacity(0);
    // The routes' transition: the page's opacity follows the dialog routes' curve.
    auto *animation = new QVariantAnimation(page);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, fade, [fade](const QVariant &t) {
        fade->setOpacity(UiDialogRoute::transitionOpacity(t.toDouble(), false));
    });
    connect(animation, &QVariantAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
