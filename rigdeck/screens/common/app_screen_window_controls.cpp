/*
 * Draws the window's caption buttons and passes their clicks to the window manager of the frame
 * around them. The frame is looked up in attach() at each show; while there is none the clicks do
 * nothing. The middle button takes its look from the frame's maximised state, not from the click,
 * so it also follows a change that was made by other means.
 */
#include "screens/common/app_screen_window_controls.h"

#include "screens/common/window/app_window_frame.h"

#include <QHBoxLayout>
#include <QPainter>

// One caption button, its glyph drawn in lines.
class AppScreenWindowControls::CaptionButton : public QAbstractButton {
public:
    CaptionButton(Kind kind, AppScreenWindowControls *controls)
        : QAbstractButton(controls), _controls(controls)
    {
        setKind(kind);
        setFixedSize(buttonWidth, barHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Has Qt repaint the button when the pointer enters or leaves, which the underMouse()
        // tests in paintEvent() depend on.
        setAttribute(Qt::WA_Hover);
    }

    // Serves the constructor and later changes between maximise and restore; the accessible name
    // follows the glyph, as the button has no text.
    void setKind(Kind kind)
    {
        _kind = kind;
        setAccessibleName(QString::fromLatin1(kind == Kind::minimize   ? "minimize"
                                              : kind == Kind::maximize ? "maximize"
                                              : kind == Kind::restore  ? "restore"
                                                                       : "close"));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_controls->hasTheme())
            return;
        const auto &scheme = _controls->theme()->colorScheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            // Close gets a solid red; the others get the secondary text colour at an alpha of 40
            // out of 255, so the background shows through.
            const QColor hover = _kind == Kind::close ? QColor(0xE8, 0x11, 0x23) : scheme.text().secondary();
            painter.fillRect(
                rect(), _kind == Kind::close ? hover : QColor(hover.red(), hover.green(), hover.blue(), 40));
        }
        const QColor ink = underMouse() && _kind == Kind::close ? QColor(Qt::white) : scheme.text().primary();
        painter.setPen(QPen(ink, 1.2));
        painter.setBrush(Qt::NoBrush);
        // Taken from a QRectF, as QRect's centre is in whole pixels: a button of 60 by 55 has its
        // centre at 30, 27.5.
        const QPointF c = QRectF(rect()).center();
        constexpr double half = 5;
        switch (_kind) {
        case Kind::minimize:
            painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
            break;
        case Kind::maximize:
            painter.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
            break;
        case Kind::restore:
            // An 8 by 8 square from -5, -3 to 3, 5 about the centre, with the top and right edges
            // of a second one showing behind it.
            painter.drawRect(QRectF(c.x() - half, c.y() - half + 2, 2 * half - 2, 2 * half - 2));
            painter.drawPolyline(
                QPolygonF({QPointF(c.x() - half + 2, c.y() - half), QPointF(c.x() + half, c.y() - half),
                           QPointF(c.x() + half, c.y() + half - 2)}));
            break;
        case Kind::close:
            painter.drawLine(QPointF(c.x() - half, c.y() - half), QPointF(c.x() + half, c.y() + half));
            painter.drawLine(QPointF(c.x() - half, c.y() + half), QPointF(c.x() + half, c.y() - half));
            break;
        }
    }

private:
    AppScreenWindowControls *_controls;
    Kind _kind = Kind::minimize;
};

AppScreenWindowControls::AppScreenWindowControls(QWidget *parent)
    : UiThemedWidget(parent), _minimize(new CaptionButton(Kind::minimize, this)),
      _maximize(new CaptionButton(Kind::maximize, this)), _close(new CaptionButton(Kind::close, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_minimize);
    row->addWidget(_maximize);
    row->addWidget(_close);
    setFixedHeight(barHeight);
    connect(_minimize, &QAbstractButton::clicked, this, [this] {
        if (_frame)
            _frame->windowManager().minimize();
    });
    connect(_maximize, &QAbstractButton::clicked, this, [this] {
        if (!_frame)
            return;
        if (_frame->isMaximizedSubject().value())
            _frame->windowManager().unmaximize();
        else
            _frame->windowManager().maximize();
    });
    connect(_close, &QAbstractButton::clicked, this, [this] {
        if (_frame)
            _frame->windowManager().close();
    });
}

void AppScreenWindowControls::showEvent(QShowEvent *event)
{
    UiThemedWidget::showEvent(event);
    // By the time it is shown the widget normally has its place in the tree, which the constructor
    // can't count on; a later show picks up a changed frame.
    attach();
}

void AppScreenWindowControls::attach()
{
    AppWindowFrame *frame = AppWindowFrame::of(this);
    if (frame == _frame)
        return;
    _frame = frame;
    _maximized = {};
    if (!_frame)
        return;
    const auto show = [this](bool maximized) {
        _maximize->setKind(maximized ? Kind::restore : Kind::maximize);
    };
    _maximized = _frame->isMaximizedSubject().listen(show);
    // Sets the glyph for the present state at once, without relying on the stream to report it.
    show(_frame->isMaximizedSubject().value());
}
