#pragma once

#include "util/streams/stream_subject.h"

#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <vector>

// Shows one of several tabs at a time in a box that takes the current tab's size. The tabs
// lie side by side in a strip; selecting another tab slides the strip to it while the box
// animates to the new tab's size. When a tab changes size the box follows, and when a tab
// before the current one changes width the strip jumps so that the current one stays in view.
// Only the tabs in view are shown: once the strip rests, the others hide, so that the keyboard
// never reaches a control out of view.
class UiSizeableTabView : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of the tabs; the number of tabs stays that of this list.
    UiSizeableTabView(QList<QWidget *> children, const Stream<int> &indexStream, int initialIndex,
                      std::chrono::milliseconds sizeDuration, std::chrono::milliseconds scrollDuration,
                      QWidget *parent = nullptr);

    // Replaces the tabs that differ from those shown at the same index.
    void setChildren(const QList<QWidget *> &children);

    int currentIndex() const { return _currentIndex; }
    // The strip's offset: how far it is slid to the left.
    double scrollOffset() const { return _scroll.currentValue().toDouble(); }
    QSize currentTabSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    QSize tabSize(int index) const;
    double offsetOf(int index) const;
    void watch(QWidget *tab);
    void layoutStrip();
    // Selects a tab: the box animates to its size and the strip slides to it.
    void selectIndex(int index);
    // A tab's size changed: the box follows and the strip jumps.
    void tabsResized();
    void animateSize();
    void jumpToCurrent();
    void placeStrip();
    // Shows the current tab, and every tab while the strip slides; hides the others.
    void showTabsInView();

    std::vector<QWidget *> _tabs;
    QWidget *_strip;
    int _currentIndex;
    QVariantAnimation _size;
    QVariantAnimation _scroll;
    Stream<int> _indexStream;
    Subscription _indexSubscription;
    bool _started = false;
};
