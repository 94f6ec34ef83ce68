/*
 * Two animations drive the view: one supplies the box's size hint, the other the strip's offset.
 * Nothing is measured until the polish event calls start(), which lays out the tabs and only then
 * listens to the index stream. From there an index from the stream goes through selectIndex(),
 * while layout requests caught by the event filter go through tabsResized(). Both paths share the
 * current index and read positions back from the animations, so an interrupted movement continues
 * from where it stands.
 */
#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"

#include <QEvent>
#include <QTimer>
#include <cmath>

UiSizeableTabView::UiSizeableTabView(QList<QWidget *> children, const Stream<int> &indexStream,
                                     int initialIndex, std::chrono::milliseconds sizeDuration,
                                     std::chrono::milliseconds scrollDuration, QWidget *parent)
    : QWidget(parent), _strip(new QWidget(this)), _currentIndex(initialIndex), _indexStream(indexStream)
{
    // With the fixed policy a parent layout gives the box its size hint, which is the animated
    // size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (QWidget *tab : children) {
        tab->setParent(_strip);
        _tabs.push_back(tab);
    }
    _size.setDuration(int(sizeDuration.count()));
    _size.setEasingCurve(QEasingCurve::Linear);
    _scroll.setDuration(int(scrollDuration.count()));
    _scroll.setEasingCurve(QEasingCurve::Linear);
    // Each step makes the parent layout ask for the size hint again; without it the box would keep
    // its old size.
    connect(&_size, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
    // At the end of a size change the strip may have to catch up with tabs measured meanwhile.
    connect(&_size, &QVariantAnimation::finished, this, &UiSizeableTabView::jumpToCurrent);
    connect(&_scroll, &QVariantAnimation::valueChanged, this, &UiSizeableTabView::placeStrip);
    connect(&_scroll, &QVariantAnimation::finished, this, &UiSizeableTabView::showTabsInView);
}

void UiSizeableTabView::start()
{
    // Tabs are measured once they are in their tree (kit controls take their theme there):
    // the initial tab shows in place from the first frame.
    _started = true;
    for (QWidget *tab : _tabs)
        watch(tab);
    // The strip has no layout of its own, so requests from tabs reach it as events.
    _strip->installEventFilter(this);
    // Equal ends make the animation rest at the initial size, so sizeHint() has a value before any
    // change.
    _size.setStartValue(QSizeF(currentTabSize()));
    _size.setEndValue(QSizeF(currentTabSize()));
    _scroll.setStartValue(offsetOf(_currentIndex));
    _scroll.setEndValue(offsetOf(_currentIndex));
    layoutStrip();
    showTabsInView();
    // Listening comes last, so that an index delivered at once finds the tabs measured and placed.
    _indexSubscription = _indexStream.listen([this](const int &index) { selectIndex(index); });
}

bool UiSizeableTabView::event(QEvent *event)
{
    // Polish comes before the first show. The flag keeps a repeated event from subscribing again.
    if (event->type() == QEvent::Polish && !_started)
        start();
    return QWidget::event(event);
}

void UiSizeableTabView::setChildren(const QList<QWidget *> &children)
{
    // Only indexes present in both lists are handled: with three tabs and a list of two, the third
    // tab stays.
    for (qsizetype i = 0; i < children.size() && i < qsizetype(_tabs.size()); ++i) {
        if (children[i] == _tabs[i])
            continue;
        // The old tab is deleted here, so callers must not keep using a tab they have replaced.
        delete _tabs[i];
        _tabs[i] = children[i];
        children[i]->setParent(_strip);
        if (_started)
            watch(children[i]);
    }
    if (_started)
        tabsResized();
}

void UiSizeableTabView::watch(QWidget *tab)
{
    tab->installEventFilter(this);
    // A hidden tab that changes its size still tells the strip, which places the others by it.
    QSizePolicy policy = tab->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    tab->setSizePolicy(policy);
    // Changing a widget's parent hides it, so a newly adopted tab needs its visibility set again.
    showTabsInView();
}

void UiSizeableTabView::showTabsInView()
{
    if (!_started)
        return;
    const bool sliding = _scroll.state() == QAbstractAnimation::Running;
    // At rest an index outside the tabs matches none, and all of them are hidden.
    for (int i = 0; i < int(_tabs.size()); ++i)
        _tabs[i]->setVisible(sliding || i == _currentIndex);
}

// The hint, raised to both minimums. An index outside the tabs gives an invalid size, -1 by -1.
QSize UiSizeableTabView::tabSize(int index) const
{
    if (index < 0 || index >= int(_tabs.size()))
        return {};
    const QWidget *tab = _tabs[index];
    return tab->sizeHint().expandedTo(tab->minimumSizeHint()).expandedTo(tab->minimumSize());
}

QSize UiSizeableTabView::currentTabSize() const
{
    return tabSize(_currentIndex);
}

// Sums the widths before the index: for widths 100, 80 and 120, index 2 gives 180. A negative
// index gives 0, and one past the end gives the full width, 300.
double UiSizeableTabView::offsetOf(int index) const
{
    double offset = 0;
    for (int i = 0; i < index && i < int(_tabs.size()); ++i)
        offset += tabSize(i).width();
    return offset;
}

void UiSizeableTabView::layoutStrip()
{
    int x = 0;
    int height = 0;
    for (int i = 0; i < int(_tabs.size()); ++i) {
        const QSize size = tabSize(i);
        // Each tab keeps its own height; only the strip takes that of the tallest.
        _tabs[i]->setGeometry(x, 0, size.width(), size.height());
        x += size.width();
        height = std::max(height, size.height());
    }
    _strip->resize(x, height);
    placeStrip();
}

void UiSizeableTabView::placeStrip()
{
    _strip->move(-int(std::round(scrollOffset())), 0);
}

QSize UiSizeableTabView::sizeHint() const
{
    return _size.currentValue().toSizeF().toSize();
}

QSize UiSizeableTabView::minimumSizeHint() const
{
    return sizeHint();
}

void UiSizeableTabView::selectIndex(int index)
{
    _currentIndex = index;
    // Shown at once, ahead of the slide, so that the tab can be polished and laid out before its
    // offset is taken.
    if (_started && index >= 0 && index < int(_tabs.size()))
        _tabs[index]->show();
    animateSize();
    // After the next frame, as the tabs' sizes settle first.
    QTimer::singleShot(0, this, [this] {
        // The index is read when the timer fires, so after two quick selections both timers aim at
        // the latest tab. The start is the offset on screen, so a slide cut off at 40 goes on from
        // 40.
        _scroll.stop();
        _scroll.setStartValue(scrollOffset());
        _scroll.setEndValue(offsetOf(_currentIndex));
        _scroll.start();
        // Must follow start(), as the tabs all show only while the animation runs.
        showTabsInView();
    });
}

void UiSizeableTabView::tabsResized()
{
    layoutStrip();
    animateSize();
    jumpToCurrent();
}

void UiSizeableTabView::animateSize()
{
    const QSizeF target(currentTabSize());
    // Repeated layout requests with an unchanged target must not restart the running animation.
    if (_size.endValue().toSizeF() == target)
        return;
    // Changing course midway starts from the size on screen: at 150 on the way to 200, a new
    // target of 120 runs from 150 to 120.
    const QVariant from = _size.currentValue();
    _size.stop();
    _size.setStartValue(from);
    _size.setEndValue(target);
    _size.start();
}

void UiSizeableTabView::jumpToCurrent()
{
    const double offset = offsetOf(_currentIndex);
    if (_scroll.state() == QAbstractAnimation::Running) {
        _scroll.setEndValue(offset); // the slide goes on, to where the tab now is
        return;
    }
    _scroll.setStartValue(offset);
    _scroll.setEndValue(offset);
    // Brings the resting animation to its end, so that scrollOffset() reports the new offset to
    // placeStrip().
    _scroll.setCurrentTime(_scroll.duration());
    placeStrip();
    showTabsInView();
}

bool UiSizeableTabView::eventFilter(QObject *watched, QEvent *event)
{
    // A tab's content changed (the tab is told), or a tab resized itself (the strip is).
    const bool watchedTab =
        watched == _strip || std::find(_tabs.begin(), _tabs.end(), watched) != _tabs.end();
    // Deferred until the request has been handled, so the new hints are measured. Returning false
    // below lets the tab handle the event too.
    if (event->type() == QEvent::LayoutRequest && watchedTab)
        QTimer::singleShot(0, this, &UiSizeableTabView::tabsResized);
    return false;
}
