/*
 * A widget shell around `AppValueGroupPainter`, which supplies its size, the value's place and the
 * painting. The optional view in the value's place is in no layout, so `placeValueWidget`
 * positions it by hand after a change of description, view, size or theme. Until a theme is there,
 * the size hint is invalid and nothing is placed or painted.
 */
#include "screens/common/value_group/app_value_group.h"

#include "support/ui_pressable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

AppValueGroup::AppValueGroup(AppListItemDescription description, AppValueGroupOptions options,
                             QWidget *parent)
    : UiThemedWidget(parent), _description(std::move(description)), _options(options)
{
    applyDescription();
}

// The view is placed again here because a new description can move the value without changing the
// widget's size, and then no resize event follows.
void AppValueGroup::setDescription(AppListItemDescription description)
{
    _description = std::move(description);
    applyDescription();
    updateGeometry();
    placeValueWidget();
    update();
}

void AppValueGroup::applyDescription()
{
    setToolTip(_description.tooltip.value_or(QString()));
    if (_description.fixedWidth)
        setFixedWidth(qRound(*_description.fixedWidth));
    else {
        // `setFixedWidth` sets both the minimum and the maximum, so both are undone; otherwise a
        // cell once fixed at 80 would stay 80 wide.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    setSizePolicy(_options.expanded ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AppValueGroup::setValueWidget(QWidget *widget)
{
    delete _valueWidget;
    _valueWidget = widget;
    if (widget) {
        widget->setParent(this);
        // `setParent` hides a widget, so it must be shown again.
        widget->show();
    }
    placeValueWidget();
    update();
}

QSize AppValueGroup::sizeHint() const
{
    if (!hasTheme())
        return {};
    const UiTheme &theme = *this->theme();
    double width = AppValueGroupPainter::width(theme, _description, _options);
    // The divider's space must match `dividerSpace` in the painter: with u2 = 5 it is 21, so a
    // view 60 wide asks for 81.
    if (_valueWidget && !_description.fixedWidth)
        width = std::max(width, (_options.hideDivider ? 0 : 4 * theme.size().u2() + 1) +
                                    double(uiItemSize(_valueWidget).width()));
    return QSize(qCeil(width), qCeil(AppValueGroupPainter::height(theme)));
}

QSize AppValueGroup::minimumSizeHint() const
{
    // A minimum of 0 lets a layout squeeze the cell until its text is elided; a fixed width holds.
    return QSize(_description.fixedWidth ? sizeHint().width() : 0, sizeHint().height());
}

void AppValueGroup::themeChanged()
{
    UiThemedWidget::themeChanged();
    placeValueWidget();
}

void AppValueGroup::resizeEvent(QResizeEvent *)
{
    placeValueWidget();
}

void AppValueGroup::placeValueWidget()
{
    if (!_valueWidget || !hasTheme())
        return;
    const QRectF value = AppValueGroupPainter::layout(*theme(), _description, _options, rect()).value;
    const QSize wanted = uiItemSize(_valueWidget);
    // A view taller than the value's line is centred on it: 30 high on a line of 20, it starts 5
    // above.
    const int height = std::max(qRound(value.height()), wanted.height());
    _valueWidget->setGeometry(qRound(value.left()), qRound(value.center().y() - height / 2.0),
                              std::max(qRound(value.width()), wanted.width()), height);
}

void AppValueGroup::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    AppValueGroupPainter::paint(painter, *theme(), _description, _options, rect(), !_valueWidget);
}

void AppValueGroup::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from the parent, even for a cell without `onTap`.
    _pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void AppValueGroup::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped =
        _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The state is reset before the callback runs, so `onTap` finds the cell ready for the next
    // press.
    _pressed = false;
    event->accept();
    if (tapped && _description.onTap)
        _description.onTap();
}
