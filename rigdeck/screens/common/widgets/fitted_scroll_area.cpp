#include "screens/common/widgets/fitted_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

FittedScrollArea::FittedScrollArea(QWidget *content, int limit, Fit fit)
    : _content(content), _limit(limit), _fit(fit)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel scrolls it, and the keyboard reaches what it holds; a stop of its own would
    // show nothing.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content->setParent(viewport());
    content->hide();
    setMaximumHeight(limit);
    // However the keyboard gets there (Tab, a field's own focus moves), the field comes into view.
    // A field left may show its message as the focus moves: the column takes its new height
    // first, then the field is brought into view once laid out.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !widget() || !widget()->isAncestorOf(now))
            return;
        QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(now)] {
            holdPreferredHeight();
            QTimer::singleShot(0, this, [this, field] {
                if (field && field->hasFocus())
                    ensureWidgetVisible(field);
            });
        });
    });
}

int FittedScrollArea::heightForWidth(int width) const
{
    if (!widget())
        return 0;
    const int wanted = widget()->heightForWidth(width);
    return std::min(std::max(wanted >= 0 ? wanted : widget()->sizeHint().height(), widget()->minimumHeight()),
                    _limit);
}

bool FittedScrollArea::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && _content && !widget()) {
        setWidget(_content);
        // The dialog's own background shows through (taking a widget fills its background).
        _content->setAutoFillBackground(false);
        _content->show();
        holdPreferredHeight();
    }
    return QScrollArea::event(event);
}

void FittedScrollArea::holdPreferredHeight()
{
    // Taking what it holds at its minimum, or at a height for its width that some of its parts
    // under-report, would squeeze fields below their own height. Paragraphs that wrap count as
    // one line in the size hint, so their height for the width still wins.
    if (_content && _fit == Fit::atLeastPreferred)
        _content->setMinimumHeight(_content->sizeHint().height());
}

bool FittedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _content && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) {
        holdPreferredHeight();
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}
