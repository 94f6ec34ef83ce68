#include "theme/ui_theme_provider.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

QEvent::Type UiThemeChangeEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

UiThemeProvider::UiThemeProvider(QWidget *root, UiThemePtr theme)
    : QObject(root), _root(root), _controller(new UiThemeController(std::move(theme), this))
{
    connect(_controller, &UiThemeController::themeChanged, this, &UiThemeProvider::broadcast);
}

UiThemeController *UiThemeProvider::of(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto *provider = widget->findChild<UiThemeProvider *>(QString(), Qt::FindDirectChildrenOnly))
            return provider->controller();
    }
    return nullptr;
}

void UiThemeProvider::broadcast()
{
    // A control may make its parts again when it hears of the change, deleting some of the
    // widgets still to be told.
    QList<QPointer<QWidget>> widgets;
    widgets.append(_root);
    for (QWidget *widget : _root->findChildren<QWidget *>())
        widgets.append(widget);
    for (const QPointer<QWidget> &widget : widgets) {
        // A nested provider answers for its own subtree.
        if (!widget || of(widget) != _controller)
            continue;
        UiThemeChangeEvent event;
        QCoreApplication::sendEvent(widget, &event);
    }
}
