/*
 * Shows one page at a time in a margin-free layout and drives a single 0 to 1 animation into the
 * opacity effect of the newest page. A replaced page is hidden and leaves the layout but stays a
 * child of the switcher, so it can be passed to setPage again.
 */
#include "screens/common/widgets/app_page_switcher.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

AppPageSwitcher::AppPageSwitcher(QWidget *parent) : QWidget(parent), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _fade.setDuration(int(transitionDuration.count()));
    _fade.setStartValue(0.0);
    _fade.setEndValue(1.0);
    _fade.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (_opacity)
            _opacity->setOpacity(value.toDouble());
    });
    connect(&_fade, &QVariantAnimation::finished, this, [this] {
        // A page at rest paints itself, not through an effect.
        if (_page)
            _page->setGraphicsEffect(nullptr);
    });
}

void AppPageSwitcher::setPage(QWidget *page)
{
    if (page == _page)
        return;
    // The pointer clears itself when its page is deleted, so the next page then counts as a first
    // one and appears without a fade.
    const bool first = !_page;
    if (_page) {
        _page->setGraphicsEffect(nullptr);
        _page->hide();
        _layout->removeWidget(_page);
    }
    // Stopping early does not emit finished, which is why a page replaced in mid-fade has its
    // effect removed above.
    _fade.stop();
    _page = page;
    page->setParent(this);
    _layout->addWidget(page);
    page->show();
    if (first)
        return;
    _opacity = new QGraphicsOpacityEffect(page);
    _opacity->setOpacity(0);
    page->setGraphicsEffect(_opacity);
    _fade.start();
}
