#include "theme/ui_theme_provider.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

QEvent::Type UiThemeChangeEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

namespace {

// The provider of each root, so that a widget's theme is found in one step at each of its
// ancestors, however many children they hold.
QHash<const QWidget *, UiThemeProvider *> &providers()
{
    static QHash<const QWidget *, UiThemeProvider *> byRoot;
    return byRoot;
}

} // namespace

UiThemeProvider::UiThemeProvider(QWidget *root, UiThemePtr theme)
    : QObject(root), _root(root), _controller(new UiThemeController(std::move(theme), this))
{
    // A second provider of the same root leaves the first answering for it.
    if (!providers().contains(root))
        providers().insert(root, this);
    connect(_controller, &UiThemeController::themeChanged, this, &UiThemeProvider::broadcast);
}

UiThemeProvider::~UiThemeProvider()
{
    if (providers().value(_root) == this)
        providers().remove(_root);
}

UiThemeProvider *UiThemeProvider::at(const QWidget *root)
{
    return providers().value(root);
}

UiThemeController *UiThemeProvider::of(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (UiThemeProvider *provider = at(widget))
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
