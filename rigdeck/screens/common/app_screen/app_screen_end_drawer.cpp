#include "screens/common/app_screen/app_screen_end_drawer.h"

#include "screens/common/app_dialogs.h"
#include "screens/common/rigdeck_app.h"
#include "screens/common/widgets/app_error_widget.h"
#include "support/ui_focus_trap.h"
#include "ui_components/dialog/ui_dialog_route.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

AppScreenEndDrawer::AppScreenEndDrawer(TaskHistoryLink &taskHistory, QWidget *parent)
    : UiThemedWidget(parent), _taskHistory(taskHistory)
{
    parent->installEventFilter(this);
    // A dialog over the drawer keeps the keyboard itself.
    _focusTrap = new UiFocusTrap(this, [this] { return _open && !UiDialogRoute::holding(*window()); });
    _slide.setDuration(250);
    _slide.setEasingCurve(QEasingCurve::OutCubic);
    _slide.setStartValue(0.0);
    _slide.setEndValue(0.0);
    connect(&_slide, &QVariantAnimation::valueChanged, this, &AppScreenEndDrawer::place);
    // Once shut, the drawer forgets the device, so that it opens on the task history next.
    connect(&_slide, &QVariantAnimation::finished, this, [this] {
        // Closed before it moved, the slide changed no value: it hides here.
        place();
        if (!_open && RigdeckApp::selectedDevice().value())
            RigdeckApp::selectedDevice().add(nullptr);
    });
    _selected = RigdeckApp::selectedDevice().stream().listen(
        [this](const std::shared_ptr<DeviceRow> &device) { rebuild(device); });
    hide();
}

double AppScreenEndDrawer::panelWidth() const
{
    const double units = RigdeckApp::selectedDevice().value() ? AppDialogs::deviceInfoWidthUnits
                                                              : AppDialogs::taskHistoryWidthUnits;
    return units * (hasTheme() ? theme()->size().u2() : 5.0);
}

void AppScreenEndDrawer::rebuild(const std::shared_ptr<DeviceRow> &device)
{
    // The same device again keeps its panel, with what the user has open or typed in it.
    const bool same = !_shownDevice.owner_before(device) && !device.owner_before(_shownDevice);
    // Panels measure themed texts as they are laid out: one asked for before the screen is in a
    // themed tree is made when the theme comes.
    if ((_panel && same) || !hasTheme())
        return;
    _shownDevice = device;
    delete _panel;
    _panel = buildGuarded([&] {
        return device ? AppDialogs::current().createDeviceInfoPanel(device) : _taskHistory.createPanel();
    });
    _panel->setParent(this);
    _panel->show();
    place();
}

void AppScreenEndDrawer::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!_panel)
        rebuild(RigdeckApp::selectedDevice().value());
}

void AppScreenEndDrawer::open()
{
    if (_open)
        return;
    _open = true;
    _taskHistory.setViewed();
    // The keyboard goes back to the window's focus child (the list) once the drawer closes.
    if (QWidget *focused = window()->focusWidget(); focused != this && !isAncestorOf(focused))
        _previousFocus = focused;
    show();
    raise();
    setFocus();
    animateTo(1);
}

void AppScreenEndDrawer::close()
{
    if (!_open)
        return;
    _open = false;
    _taskHistory.setViewed();
    if (QWidget *focused = window()->focusWidget();
        _previousFocus && (focused == this || isAncestorOf(focused)))
        _previousFocus->setFocus(Qt::OtherFocusReason);
    animateTo(0);
}

void AppScreenEndDrawer::closeAround(QWidget *widget)
{
    for (QWidget *up = widget; up; up = up->parentWidget())
        if (auto *drawer = qobject_cast<AppScreenEndDrawer *>(up)) {
            drawer->close();
            return;
        }
}

void AppScreenEndDrawer::animateTo(double target)
{
    _slide.stop();
    _slide.setStartValue(_slide.currentValue());
    _slide.setEndValue(target);
    _slide.start();
}

void AppScreenEndDrawer::place()
{
    setGeometry(parentWidget()->rect());
    const double shown = _slide.currentValue().toDouble();
    const int width = qRound(panelWidth());
    if (_panel)
        _panel->setGeometry(this->width() - qRound(width * shown), 0, width, height());
    setVisible(shown > 0 || _open);
    update();
}

bool AppScreenEndDrawer::event(QEvent *event)
{
    // Escape is the open drawer's: the screen below has a shortcut of its own for it.
    if (_open && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return UiThemedWidget::event(event);
}

bool AppScreenEndDrawer::focusNextPrevChild(bool next)
{
    return _open ? _focusTrap->cycle(next) : UiThemedWidget::focusNextPrevChild(next);
}

bool AppScreenEndDrawer::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        place();
    return false;
}

void AppScreenEndDrawer::mousePressEvent(QMouseEvent *event)
{
    // A press beside the panel closes the drawer. Presses on the panel that none of its controls
    // took come up here too (on its labels, its margins, its background): they leave it open.
    if (!_panel || !_panel->geometry().contains(event->position().toPoint()))
        close();
}

void AppScreenEndDrawer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

void AppScreenEndDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.3 * _slide.currentValue().toDouble())));
    if (_panel && hasTheme()) {
        painter.fillRect(_panel->geometry(), theme()->colorScheme().bg().overlayColor());
        // The drawer's surface is tinted black at 10 %.
        painter.fillRect(_panel->geometry(), QColor::fromRgbF(0, 0, 0, 0.1f));
    }
}
