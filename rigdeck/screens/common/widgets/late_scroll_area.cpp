/*
 * Returns a set-up scroll area at once and gives it the content from a zero-delay timer; until
 * then the content waits as a hidden child of the viewport.
 */
#include "screens/common/widgets/late_scroll_area.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

QScrollArea *lateScrollArea(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->setParent(scroll->viewport());
    content->hide();
    QTimer::singleShot(0, scroll, [scroll, content = QPointer<QWidget>(content)] {
        // The content may be deleted before the timer fires. If the scroll area goes first, the
        // timer's call is dropped with it, as it is the context object.
        if (!content)
            return;
        scroll->setWidget(content);
        // The dialog's own background shows through (taking a widget fills its background).
        content->setAutoFillBackground(false);
        content->show();
    });
    return scroll;
}
