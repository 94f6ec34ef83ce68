#include "popover_menu.h"

#include "translucent_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

namespace {

bool isEscape(QEvent *event)
{
    return static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

// A control that text is typed into (a line edit, a spin box), ready for it.
bool isField(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_InputMethodEnabled) && (widget->focusPolicy() & Qt::TabFocus) &&
           widget->isVisible() && widget->isEnabled();
}

const char *const kCurrentChoice = "popoverCurrentChoice";
const char *const kOpensPage = "popoverOpensPage";
const char *const kBack = "popoverBack";

bool withoutModifiers(const QKeyEvent *event)
{
    return !(event->modifiers() & ~Qt::KeypadModifier);
}

// The decoration's outsets around `box` (global coordinates), cut at the edges of the owner's
// window: a shadow ends there as the window's own content would end it, so that the menu never
// reaches past its window.
QMargins shownOutsets(const PopoverDecoration &decoration, const QRect &box, const QWidget *owner)
{
    QMargins outsets = decoration.outsets();
    if (!owner)
        return outsets;
    const QWidget *host = owner->window();
    const QRect bounds(host->mapToGlobal(QPoint(0, 0)), host->size());
    outsets.setLeft(std::clamp(box.left() - bounds.left(), 0, outsets.left()));
    outsets.setTop(std::clamp(box.top() - bounds.top(), 0, outsets.top()));
    outsets.setRight(std::clamp(bounds.right() - box.right(), 0, outsets.right()));
    outsets.setBottom(std::clamp(bounds.bottom() - box.bottom(), 0, outsets.bottom()));
    return outsets;
}

} // namespace

PopoverMenu::PopoverMenu(QWidget *owner, QWidget *content, Mode mode,
                         std::shared_ptr<const PopoverDecoration> decoration)
    : QWidget(owner, mode == Mode::takesKeyboard
                         ? Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
                         : Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                               Qt::WindowDoesNotAcceptFocus),
      _content(content), _mode(mode), _decoration(std::move(decoration))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The press that closes the menu belongs to the menu, as if a backdrop had caught it; it
    // must not also reach the control below.
    setAttribute(Qt::WA_NoMouseReplay);
    qApp->installEventFilter(this);
    if (mode == Mode::leavesKeyboard) {
        setAttribute(Qt::WA_ShowWithoutActivating);
    } else {
        setFocusPolicy(Qt::ClickFocus);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old) {
            if (old && old->window() == this)
                settleKeyboardSoon();
        });
    }
    content->setParent(this);
    content->show();
}

PopoverMenu::~PopoverMenu()
{
    qApp->removeEventFilter(this);
}

void PopoverMenu::markCurrent(QWidget *control, bool current)
{
    control->setProperty(kCurrentChoice, current);
}

void PopoverMenu::markOpensPage(QWidget *row)
{
    row->setProperty(kOpensPage, true);
}

void PopoverMenu::markBack(QWidget *row)
{
    row->setProperty(kBack, true);
}

void PopoverMenu::takeKeyboard()
{
    QWidget *field = firstField();
    QWidget *choice = field ? nullptr : keyboardStart();
    (field ? field : choice ? choice : this)->setFocus(Qt::PopupFocusReason);
    // A long list opens scrolled to the choice in force.
    for (QWidget *parent = choice ? choice->parentWidget() : nullptr; parent && parent != this;
         parent = parent->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            area->ensureWidgetVisible(choice);
    // The text a field starts with (a value to edit, a "--" for none) is selected, so that what
    // is typed replaces it rather than joining it.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

QWidget *PopoverMenu::firstField() const
{
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        if (widget->window() == this && isField(widget))
            return widget;
    return nullptr;
}

QWidget *PopoverMenu::keyboardStart() const
{
    if (!_pageOrigin.isEmpty())
        for (QWidget *row : findChildren<QWidget *>(_pageOrigin))
            if (row->property(kOpensPage).toBool() && row->isVisible() && row->isEnabled() &&
                (row->focusPolicy() & Qt::TabFocus))
                return row;
    return markedRow(kCurrentChoice);
}

void PopoverMenu::notePageOrigin(QObject *watched, QEvent *event)
{
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
    if (event->type() != QEvent::MouseButtonRelease && key != Qt::Key_Return && key != Qt::Key_Enter &&
        key != Qt::Key_Space)
        return;
    for (auto *widget = static_cast<QWidget *>(watched); widget && widget != this;
         widget = widget->parentWidget())
        if (widget->property(kOpensPage).toBool()) {
            _pageOrigin = widget->objectName();
            return;
        }
}

QWidget *PopoverMenu::markedRow(const char *mark) const
{
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        if (widget->window() == this && widget->property(mark).toBool() &&
            (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
            return widget;
    return nullptr;
}

void PopoverMenu::settleKeyboardSoon()
{
    // Once for all the widgets of a page that come or go at a time.
    if (std::exchange(_settling, true))
        return;
    QTimer::singleShot(0, this, [this] {
        _settling = false;
        settleKeyboard();
    });
}

void PopoverMenu::settleKeyboard()
{
    if (!isVisible() || QApplication::activePopupWidget() != this)
        return;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !focused->isVisible() || (focused == this && (firstField() || keyboardStart())))
        takeKeyboard();
}

QSizeF PopoverMenu::naturalSize(PopoverAlignment alignment) const
{
    const QSize content = _content->sizeHint()
                              .expandedTo(_content->minimumSizeHint())
                              .expandedTo(_content->minimumSize())
                              .boundedTo(_content->maximumSize());
    return QSizeF(content) + QSizeF(0, alignment.y != 0 ? kPopoverArrowSize.height() : 0);
}

void PopoverMenu::setPlacement(const Placement &placement)
{
    _placement = placement;
    setGeometry(
        placement.geometry.marginsAdded(shownOutsets(*_decoration, placement.geometry, parentWidget())));
    const QRectF box = bodyRect().marginsRemoved(placement.padding);
    _content->setGeometry(box.toRect());
    update();
    if (isVisible())
        fitTranslucentWindow(this);
}

void PopoverMenu::setDecoration(std::shared_ptr<const PopoverDecoration> decoration)
{
    _decoration = std::move(decoration);
    setPlacement(_placement);
}

QRectF PopoverMenu::bodyRect() const
{
    const QMargins outsets = shownOutsets(*_decoration, _placement.geometry, parentWidget());
    return QRectF(outsets.left(), outsets.top(), _placement.geometry.width(), _placement.geometry.height());
}

bool PopoverMenu::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        emit contentResized();
        break;
    case QEvent::ShortcutOverride:
        // Every key the menu gets is its own (none of a control of it went past it otherwise):
        // no shortcut of the window below may take it, however it reaches the menu.
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PopoverMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (_mode == Mode::takesKeyboard) {
        // A page of the menu replaced by another: the hidden one may hold the keyboard, and the
        // new one a field that takes it.
        const bool inside = watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this;
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && inside && watched != this)
            settleKeyboardSoon();
        // The keyboard goes from row to row; a stop on a scroll area between them would show
        // nothing and keep the arrows to itself.
        if (event->type() == QEvent::Show && inside)
            if (auto *area = qobject_cast<QScrollArea *>(watched))
                area->setFocusPolicy(Qt::NoFocus);
        if (inside)
            notePageOrigin(watched, event);
        // Escape is the menu's before any control of it sees it: a field takes its release.
        if (inside && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
            return takeEscape(event) || (event->type() == QEvent::KeyPress &&
                                         (stepByArrow(watched, static_cast<QKeyEvent *>(event)) ||
                                          pageByArrow(watched, static_cast<QKeyEvent *>(event))));
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() != this)
            emit dismissed();
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The keys go to the field below the menu, yet Escape is the menu's: it closes the menu
        // and nothing else (not the dialog the field sits in, nor a shortcut of the window).
        return takeEscape(event);
    default:
        return false;
    }
}

bool PopoverMenu::takeEscape(QEvent *event)
{
    if (!isVisible() || !isEscape(event))
        return false;
    // Closed as the key goes up, so that its release reaches nothing below the menu.
    event->accept();
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        emit dismissed();
    return true;
}

QWidget *PopoverMenu::arrowTarget(QObject *watched) const
{
    // The menu itself as it opens, or a control reached by Tab alone (a row, a button): none has
    // a use of its own for the arrows. Fields and lists keep them, also as the key goes up from
    // them unused.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target != QApplication::focusWidget() || target->window() != this ||
        (target != this && target->focusPolicy() != Qt::TabFocus))
        return nullptr;
    return target;
}

bool PopoverMenu::stepByArrow(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Down && key != Qt::Key_Up) || !withoutModifiers(event))
        return false;
    QWidget *target = arrowTarget(watched);
    if (!target)
        return false;
    // Down and Up step through the menu as Tab and Shift+Tab do, wrapping round; a scroll area on
    // the way brings the control with the keyboard into view.
    QKeyEvent tab(QEvent::KeyPress, key == Qt::Key_Down ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &tab);
    return true;
}

bool PopoverMenu::pageByArrow(QObject *watched, QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Right && key != Qt::Key_Left) || !withoutModifiers(event))
        return false;
    QWidget *target = arrowTarget(watched);
    if (!target)
        return false;
    QWidget *row = key == Qt::Key_Left                     ? markedRow(kBack)
                   : target->property(kOpensPage).toBool() ? target
                                                           : nullptr;
    if (!row)
        return false;
    // Enter down and up on the row, as a person presses it.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &enter);
    }
    return true;
}

void PopoverMenu::mousePressEvent(QMouseEvent *event)
{
    // A press that no control of the menu took: outside the menu (a popup gets those too) it
    // dismisses at once, on the menu's background when released.
    event->accept();
    if (rect().contains(event->position().toPoint()))
        _backgroundPressed = true;
    else
        emit dismissed();
}

void PopoverMenu::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (std::exchange(_backgroundPressed, false))
        emit dismissed();
}

void PopoverMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitTranslucentWindow(this);
}

void PopoverMenu::closeEvent(QCloseEvent *event)
{
    // Qt closes a popup by itself in some cases (another popup opening); the owner decides.
    event->ignore();
    emit dismissed();
}

void PopoverMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    _decoration->paint(painter, bodyRect().marginsRemoved(_placement.padding));
    if (_placement.alignment.y != 0)
        paintArrow(painter);
}

void PopoverMenu::paintArrow(QPainter &painter) const
{
    const double side = kPopoverArrowSize.width();
    painter.save();
    painter.translate(bodyRect().topLeft() + _placement.arrowPosition);
    if (_placement.alignment.y != 1) {
        // Pointing down, at a button below the menu.
        painter.translate(side / 2, side / 2);
        painter.rotate(180);
        painter.translate(-side / 2, -side / 2);
    }
    // From the bottom-left corner over the top centre to the bottom-right one, not closed: the
    // outline leaves the base open where the arrow meets the box.
    QPainterPath triangle;
    triangle.moveTo(0, kPopoverArrowSize.height());
    triangle.lineTo(side / 2, 0);
    triangle.lineTo(side, kPopoverArrowSize.height());
    painter.fillPath(triangle, _decoration->color());
    if (const auto border = _decoration->border()) {
        painter.setPen(QPen(border->color, border->width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(triangle);
    }
    painter.restore();
}
