#include "theme/ui_theme_provider.h"

#include <QCoreApplication>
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
    QList<QWidget *> widgets = _root->findChildren<QWidget *>();
    widgets.prepend(_root);
    for (QWidget *widget : widgets) {
        // A nested provider answers for its own subtree.
        if (of(widget) != _controller)
            continue;
        UiThemeChangeEvent event;
        QCoreApplication::sendEvent(widget, &event);
    }
}
