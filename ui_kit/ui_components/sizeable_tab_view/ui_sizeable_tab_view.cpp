#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"

#include <QEvent>
#include <QTimer>
#include <cmath>

UiSizeableTabView::UiSizeableTabView(QList<QWidget *> children, const Stream<int> &indexStream,
                                     int initialIndex, std::chrono::milliseconds sizeDuration,
                                     std::chrono::milliseconds scrollDuration, QWidget *parent)
    : QWidget(parent), m_strip(new QWidget(this)), m_currentIndex(initialIndex),
      m_indexStream(indexStream)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (QWidget *tab : children) {
        tab->setParent(m_strip);
        m_tabs.push_back(tab);
    }
    m_size.setDuration(int(sizeDuration.count()));
    m_size.setEasingCurve(QEasingCurve::Linear);
    m_scroll.setDuration(int(scrollDuration.count()));
    m_scroll.setEasingCurve(QEasingCurve::Linear);
    connect(&m_size, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
    // At the end of a size change the strip may have to catch up with tabs measured meanwhile.
    connect(&m_size, &QVariantAnimation::finished, this, &UiSizeableTabView::jumpToCurrent);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, &UiSizeableTabView::placeStrip);
}

void UiSizeableTabView::start()
{
    // Tabs are measured once they are in their tree (kit controls take their theme there):
    // the initial tab shows in place from the first frame.
    m_started = true;
    for (QWidget *tab : m_tabs)
        watch(tab);
    m_strip->installEventFilter(this);
    m_size.setStartValue(QSizeF(currentTabSize()));
    m_size.setEndValue(QSizeF(currentTabSize()));
    m_scroll.setStartValue(offsetOf(m_currentIndex));
    m_scroll.setEndValue(offsetOf(m_currentIndex));
    layoutStrip();
    m_indexSubscription = m_indexStream.listen([this](const int &index) { selectIndex(index); });
}

bool UiSizeableTabView::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !m_started)
        start();
    return QWidget::event(event);
}

void UiSizeableTabView::setChildren(const QList<QWidget *> &children)
{
    for (qsizetype i = 0; i < children.size() && i < qsizetype(m_tabs.size()); ++i) {
        if (children[i] == m_tabs[i])
            continue;
        delete m_tabs[i];
        m_tabs[i] = children[i];
        children[i]->setParent(m_strip);
        if (m_started)
            watch(children[i]);
    }
    if (m_started)
        tabsResized();
}

void UiSizeableTabView::watch(QWidget *tab)
{
    tab->installEventFilter(this);
    tab->show();
}

QSize UiSizeableTabView::tabSize(int index) const
{
    if (index < 0 || index >= int(m_tabs.size()))
        return {};
    const QWidget *tab = m_tabs[index];
    return tab->sizeHint().expandedTo(tab->minimumSizeHint()).expandedTo(tab->minimumSize());
}

QSize UiSizeableTabView::currentTabSize() const
{
    return tabSize(m_currentIndex);
}

double UiSizeableTabView::offsetOf(int index) const
{
    double offset = 0;
    for (int i = 0; i < index && i < int(m_tabs.size()); ++i)
        offset += tabSize(i).width();
    return offset;
}

void UiSizeableTabView::layoutStrip()
{
    int x = 0;
    int height = 0;
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        const QSize size = tabSize(i);
        m_tabs[i]->setGeometry(x, 0, size.width(), size.height());
        x += size.width();
        height = std::max(height, size.height());
    }
    m_strip->resize(x, height);
    placeStrip();
}

void UiSizeableTabView::placeStrip()
{
    m_strip->move(-int(std::round(scrollOffset())), 0);
}

QSize UiSizeableTabView::sizeHint() const
{
    return m_size.currentValue().toSizeF().toSize();
}

QSize UiSizeableTabView::minimumSizeHint() const
{
    return sizeHint();
}

void UiSizeableTabView::selectIndex(int index)
{
    m_currentIndex = index;
    animateSize();
    // After the next frame, as the tabs' sizes settle first.
    QTimer::singleShot(0, this, [this] {
        m_scroll.stop();
        m_scroll.setStartValue(scrollOffset());
        m_scroll.setEndValue(offsetOf(m_currentIndex));
        m_scroll.start();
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
    if (m_size.endValue().toSizeF() == target)
        return;
    const QVariant from = m_size.currentValue();
    m_size.stop();
    m_size.setStartValue(from);
    m_size.setEndValue(target);
    m_size.start();
}

void UiSizeableTabView::jumpToCurrent()
{
    const double offset = offsetOf(m_currentIndex);
    if (m_scroll.state() == QAbstractAnimation::Running) {
        m_scroll.setEndValue(offset); // the slide goes on, to where the tab now is
        return;
    }
    m_scroll.setStartValue(offset);
    m_scroll.setEndValue(offset);
    m_scroll.setCurrentTime(m_scroll.duration());
    placeStrip();
}

bool UiSizeableTabView::eventFilter(QObject *watched, QEvent *event)
{
    // A tab's content changed (the tab is told), or a tab resized itself (the strip is).
    const bool watchedTab = watched == m_strip ||
                            std::find(m_tabs.begin(), m_tabs.end(), watched) != m_tabs.end();
    if (event->type() == QEvent::LayoutRequest && watchedTab)
        QTimer::singleShot(0, this, &UiSizeableTabView::tabsResized);
    return false;
}
