#include "support/ui_themed_widget.h"

#include "theme/ui_theme_provider.h"

#include <QCoreApplication>
#include <QPointer>

UiThemedWidget::UiThemedWidget(QWidget *parent) : QWidget(parent) { }

UiThemePtr UiThemedWidget::themeAt(const QWidget *at)
{
    for (const QWidget *widget = at; widget; widget = widget->parentWidget()) {
        const auto *themed = qobject_cast<const UiThemedWidget *>(widget);
        if (themed && themed->_theme)
            return themed->_theme;
        if (UiThemeProvider *provider = UiThemeProvider::at(widget))
            return provider->controller()->theme();
    }
    return nullptr;
}

UiThemePtr UiThemedWidget::theme() const
{
    if (UiThemePtr nearest = themeAt(this))
        return nearest;
    return UiTheme::of(this); // throws, saying what is missing
}

bool UiThemedWidget::hasTheme() const
{
    return themeAt(this) != nullptr;
}

void UiThemedWidget::setTheme(UiThemePtr theme)
{
    if (theme == _theme)
        return;
    _theme = std::move(theme);
    readTheme();
    // The controls inside follow, unless they were given a theme of their own.
    // A control may make its parts again when told, deleting some still to be told.
    QList<QPointer<UiThemedWidget>> inside;
    for (UiThemedWidget *inner : findChildren<UiThemedWidget *>())
        inside.append(inner);
    for (const QPointer<UiThemedWidget> &inner : inside) {
        if (!inner)
            continue;
        UiThemeChangeEvent event;
        QCoreApplication::sendEvent(inner, &event);
    }
}

bool UiThemedWidget::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == UiThemeChangeEvent::eventType()) {
        if (!_theme)
            readTheme();
        return true;
    }
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        // A control built before it was placed reads its theme when it is polished, just
        // before it first shows; one polished earlier (shown while its tree was being built)
        // when it first shows in a themed tree.
        if (!_themeRead && hasTheme())
            readTheme();
        break;
    case QEvent::ParentChange:
        if (!_theme && hasTheme())
            readTheme();
        break;
    case QEvent::LanguageChange:
        // Texts are measured like sizes: a control that derives them from the theme makes them
        // again in the new language.
        if (_themeRead)
            themeChanged();
        break;
    default:
        break;
    }
    return handled;
}

void UiThemedWidget::readTheme()
{
    _themeRead = hasTheme();
    themeChanged();
}

void UiThemedWidget::themeChanged()
{
    updateGeometry();
    update();
}
