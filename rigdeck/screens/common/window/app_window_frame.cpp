/*
 * Sits between the window and its child and turns window events into a border, clipping, edge
 * resizing and a delayed save. States enter the two boolean subjects through readStates or
 * onWindowEvent; isFlat joins them, and the border, the mask and the grips go by it. An event
 * filter on the application finds presses near an edge and hands the resize to the window manager.
 * The manager is held by reference and may be used by the destructor's save, so it must outlive
 * the frame.
 */
#include "screens/common/window/app_window_frame.h"

#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/window_state_store.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Paints the border over the content and lets the pointer through.
class FrameBorder : public QWidget {
public:
    FrameBorder(AppWindowFrame *frame, QColor color) : QWidget(frame), _frame(frame), _color(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_frame->isFlat())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_color, 1));
        painter.setBrush(Qt::NoBrush);
        const QRectF inside = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(inside, AppWindowFrame::cornerRadius, AppWindowFrame::cornerRadius);
    }

private:
    AppWindowFrame *_frame;
    QColor _color;
};

// Left with top, or right with bottom, gives the falling diagonal; the other two corners give the
// rising one. An empty set would end up as the vertical arrow, so the caller checks for edges
// first.
Qt::CursorShape cursorOf(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = (edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
                             (edges & Qt::RightEdge && edges & Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

AppWindowFrame::AppWindowFrame(UiThemePtr theme, WindowManager &windowManager, bool warmUpDone,
                               std::shared_ptr<AppClock> clock, StoreOpener openStore, QWidget *parent)
    : QWidget(parent), _theme(std::move(theme)), _windowManager(windowManager), _warmUpDone(warmUpDone),
      _clock(std::move(clock)), _openStore(openStore ? std::move(openStore) : &PreferenceStore::open),
      _border(new FrameBorder(this, _theme->colorScheme().lines().line1))
{
    // Until the warm-up is done both subjects keep their initial false, and setWarmUpDone reads
    // the states later.
    if (_warmUpDone)
        readStates();
    connect(&_windowManager, &WindowManager::windowEvent, this, &AppWindowFrame::onWindowEvent);
    // The child covers the whole frame, so presses and moves at the edges go to the widgets inside
    // it. A filter on the application sees them before those widgets do.
    qApp->installEventFilter(this);
}

AppWindowFrame::~AppWindowFrame()
{
    qApp->removeEventFilter(this);
    if (_pendingSave)
        saveNow();
    _isMaximized.close();
    _isFullScreen.close();
}

AppWindowFrame *AppWindowFrame::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<AppWindowFrame *>(const_cast<QWidget *>(w)))
            return frame;
    return nullptr;
}

void AppWindowFrame::setWarmUpDone(bool done)
{
    // Only the step from not done to done reads the states; repeating true does nothing more.
    const bool justDone = done && !_warmUpDone;
    _warmUpDone = done;
    if (justDone)
        readStates();
}

void AppWindowFrame::setChild(QWidget *child)
{
    _child = child;
    _child->setParent(this);
    _child->setGeometry(rect());
    _child->show();
    // A newly added child is stacked on top and would cover the border.
    _border->raise();
}

void AppWindowFrame::readStates()
{
    _isFullScreen.add(_windowManager.isFullScreen());
    _isMaximized.add(_windowManager.isMaximized());
    updateShape();
}

// In a frame 800 px wide, x from 0 to 7 is the left grip and x from 792 to 799 the right one. Near
// a corner two edges come back together, which makes the resize diagonal.
Qt::Edges AppWindowFrame::gripEdges(QPoint position) const
{
    if (isFlat())
        return {};
    Qt::Edges edges;
    if (position.x() < resizeGrip)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - resizeGrip)
        edges |= Qt::RightEdge;
    if (position.y() < resizeGrip)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - resizeGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void AppWindowFrame::onWindowEvent(WindowEvent event)
{
    // Returning before scheduleSave leaves no timer behind, as saveNow also drops one that was
    // pending.
    if (event == WindowEvent::close) {
        // The window is going: what the last events changed is written now.
        saveNow();
        return;
    }
    scheduleSave();
    switch (event) {
    case WindowEvent::maximize:
    case WindowEvent::unmaximize:
        _isMaximized.add(event == WindowEvent::maximize);
        break;
    case WindowEvent::enterFullScreen:
    case WindowEvent::leaveFullScreen:
        _isFullScreen.add(event == WindowEvent::enterFullScreen);
        break;
    // Other events, such as a move, change neither state, so the save scheduled above is all they
    // need.
    default:
        return;
    }
    updateShape();
}

void AppWindowFrame::scheduleSave()
{
    // Assigning the new timer destroys the one before it, so the delay counts from the last event:
    // events at 0, 200 and 400 ms lead to one write at 900 ms.
    _pendingSave = _clock->callAfter(saveDelay, [this] {
        _pendingSave.reset();
        saveNow();
    });
}

void AppWindowFrame::saveNow()
{
    _pendingSave.reset();
    // The store is opened for this one write and released when the function ends. The values come
    // from the window manager at this moment, not from the events that led here.
    const auto store = _openStore();
    StoredWindowState::write(*store, _windowManager.position(), _windowManager.size(),
                             _windowManager.isMaximized(), _windowManager.isFullScreen());
}

void AppWindowFrame::updateShape()
{
    // The window's own shape clips the content to the rounded corners, also where no
    // compositor draws transparent pixels.
    if (QWidget *window = this->window(); window == parentWidget() || window == this) {
        // A flat window fills its area to the corners, so a mask left from its normal state has to
        // go.
        if (isFlat() || !window->isWindow()) {
            window->clearMask();
        } else {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(window->rect()), cornerRadius, cornerRadius);
            window->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
        }
    }
    // Needed also when the size stays the same, because the border decides in its paint event
    // whether to draw.
    _border->update();
}

void AppWindowFrame::resizeEvent(QResizeEvent *)
{
    if (_child)
        _child->setGeometry(rect());
    _border->setGeometry(rect());
    updateShape();
}

bool AppWindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter sees events for every object in the application, including ones that are not
    // widgets and widgets in other windows such as dialogs; those pass through untouched.
    if (!widget || widget->window() != window() || !isVisible())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const Qt::Edges edges = gripEdges(mapFromGlobal(global));
    // Hovering sets just the cursor and lets the event go on to its widget. Moves with a button
    // held skip this branch, so the cursor stays as it is during a drag.
    if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        if (edges)
            window()->setCursor(cursorOf(edges));
        else
            window()->unsetCursor();
        return false;
    }
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges) {
        _windowManager.startDrag(edges, global);
        // Taking the press keeps a button or row under the grip from being clicked as the resize
        // starts.
        return true;
    }
    return false;
}
