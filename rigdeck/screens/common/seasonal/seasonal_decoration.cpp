/*
 * Keeps a layer as large as its parent and visible just while its own egg is the active one and
 * eggs are not hidden. Changes of either subject and the constructor itself end in the same check.
 */
#include "screens/common/seasonal/seasonal_decoration.h"

#include <QEvent>

SeasonalDecoration::SeasonalDecoration(UiEggEnum egg, QWidget *parent) : UiThemedWidget(parent), _egg(egg)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Each subject hands its value only to its first listener: read it now, follow it after.
    _subscriptions.push_back(SeasonalTheme::activeEgg().listen([this](const auto &) { follow(); }));
    _subscriptions.push_back(SeasonalTheme::eggHidden().listen([this](bool) { follow(); }));
    follow();
}

bool SeasonalDecoration::isWanted() const
{
    return SeasonalTheme::activeEgg().value() == _egg && !SeasonalTheme::eggHidden().value();
}

void SeasonalDecoration::follow()
{
    setVisible(isWanted());
}

bool SeasonalDecoration::eventFilter(QObject *watched, QEvent *event)
{
    // A widget hears nothing of its parent's resizing by itself, hence the filter; returning false
    // leaves the event to the parent.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}
