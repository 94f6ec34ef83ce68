/*
 * Wraps a child in a drop zone with an overlay drawn above it. Two signals drive the look: the
 * shared drop service shows and hides the overlay for a drag anywhere in the application, and the
 * zone's own drag events set `_active`, which picks the outline's colour. The drop itself is
 * sorted by DroppedPaths and handed to the callbacks.
 */
#include "screens/common/widgets/app_drop_target.h"

#include "ui_components/text/ui_text.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The hint box's fill and text colours by palette.
struct HintColors {
    QColor fill;
    QColor text;
};

HintColors hintColors(const UiTheme &theme)
{
    const auto &colors = theme.colorScheme().colors();
    return {QColor::fromRgba(colors.bgPageColor), QColor::fromRgba(colors.textPrimary)};
}

} // namespace

class AppDropTarget::Overlay : public UiThemedWidget {
public:
    Overlay(AppDropTarget *target, const QString &hint)
        : UiThemedWidget(target), _target(target), _hint(new UiText(hint))
    {
        // The overlay covers the whole zone; without this it would take the mouse from the child
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _hint->setParent(this);
        _hint->setTextAlign(Qt::AlignCenter);
        _hint->setStyleSelector([](const UiTextStyles &styles) { return styles.inputLabel().regular; });
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    void themeChanged() override
    {
        UiThemedWidget::themeChanged();
        if (!hasTheme())
            return;
        _hint->setColor(hintColors(*theme()).text);
        place();
    }

    void paintEvent(QPaintEvent *) override
    {
        const UiTheme &theme = *this->theme();
        const double u1 = theme.size().u1();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashes(_target->outlineColor(), 1);
        // Dash lengths count in pen widths: at width 1, 2 px drawn and 2 px left out.
        dashes.setDashPattern({2, 2});
        painter.setPen(dashes);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), u1, u1);
        QColor fill = hintColors(theme).fill;
        fill.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The box is built around the placed hint: with u1 at 2, a hint of 100 by 20 gets a box of
        // 112 by 32.
        painter.drawRoundedRect(
            QRectF(_hint->geometry()).marginsAdded(QMarginsF(3 * u1, 3 * u1, 3 * u1, 3 * u1)), u1, u1);
    }

private:
    // Centres the hint at its preferred size, cut down to the space inside the inset. The inset of
    // 4 u1 is one more than the 3 u1 that paintEvent adds around the hint, so the filled box keeps
    // about u1 from the edge.
    void place()
    {
        if (!hasTheme())
            return;
        const int inset = qRound(4 * theme()->size().u1());
        const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
        const QSize hint = _hint->sizeHint().boundedTo(inner.size());
        _hint->setGeometry(QRect(inner.center() - QPoint(hint.width() / 2, hint.height() / 2), hint));
    }

    AppDropTarget *_target;
    UiText *_hint;
};

// The overlay is given the member `_hint`, as the parameter has been moved from by then. This
// relies on `_hint` being declared before `_overlay`.
AppDropTarget::AppDropTarget(QWidget *child, QString hint, PathsCallback onFiles, PathsCallback onDirectories,
                             QWidget *parent)
    : UiThemedWidget(parent), _hint(std::move(hint)), _onFiles(std::move(onFiles)),
      _onDirectories(std::move(onDirectories)), _overlay(new Overlay(this, _hint))
{
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    _overlay->hide();
    _dragging = AppDropService::instance().draggingStream().listen([this](bool dragging) {
        // Clears the mark whenever the drag ends, so that it is not still set when the overlay
        // next shows.
        if (!dragging && _active.value())
            _active.add(false);
        _overlay->setVisible(dragging);
        // The overlay is created before the child joins the layout, so the child would otherwise
        // stack above it.
        _overlay->raise();
    });
}

bool AppDropTarget::isOverlayShown() const
{
    return _overlay->isVisible();
}

QColor AppDropTarget::outlineColor() const
{
    const auto &scheme = theme()->colorScheme();
    return _active.value() ? scheme.accent().tint50 : scheme.lines().line1;
}

void AppDropTarget::resizeEvent(QResizeEvent *)
{
    _overlay->setGeometry(rect());
}

void AppDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without URLs is not accepted, so Qt sends no drop here for it and the outline stays
    // unmarked.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    _active.add(true);
    _overlay->update();
}

void AppDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void AppDropTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    _active.add(false);
    _overlay->update();
}

void AppDropTarget::dropEvent(QDropEvent *event)
{
    // Qt sends a drop in place of a leave, so the mark has to be cleared here as well.
    _active.add(false);
    event->acceptProposedAction();
    const DroppedPaths paths = DroppedPaths::classify(event->mimeData());
    // A drop of two files and a folder calls both callbacks, files first; a kind with no paths or
    // no callback is passed over.
    if (!paths.files.isEmpty() && _onFiles)
        _onFiles(paths.files);
    if (!paths.directories.isEmpty() && _onDirectories)
        _onDirectories(paths.directories);
}
