/*
 * Adds to the plain rows list what a group's card needs beyond clicks: ticking its checkbox,
 * dragging it by the handle, the fading arrow after a title and the popup menu. A press on a
 * handle sets `_drag`, moves only update its position, and the release clears it and asks the
 * controller to reorder. While it is set, moves and releases don't reach the base class. Painting
 * lets the base draw the rows first and then puts the arrow, or the landing line and the lifted
 * card, on top.
 */
#include "screens/network_groups_screen/widgets/network_group_list_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/menu/network_groups_menus.h"
#include "screens/network_groups_screen/widgets/network_group_builders.h"
#include "ui_components/menu/ui_menu_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

using namespace network_group_builders;

NetworkGroupListView::NetworkGroupListView(UiThemePtr theme, NetworkGroupListController &controller,
                                           QWidget *parent)
    : AppRowsList<NetworkGroupController>(
          theme, {},
          RowBuildInfo<NetworkGroupController>{
              .rowContainerBuilder = networkGroupContainerBuilder,
              .headerCellBuilder = networkGroupHeaderBuilder,
              .valueDescriptionsBuilder = appListItemDescriptions,
              .footerCellBuilder =
                  [this](const UiTheme &theme, NetworkGroupController &group) {
                      return networkGroupFooterBuilder(
                          theme, group,
                          [this](NetworkGroupController &g, const QRectF &anchor) { openMenu(g, anchor); });
                  },
          },
          // A row is its group: new statistics or an edit change its values, never which row it
          // is, so a press on it survives them.
          identityKey,
          Options{.headerSpacer =
                      networkGroupSpacer([this] { return window() ? window()->width() : width(); }),
                  .padding = QMarginsF(4 * theme->size().u2(), 3 * theme->size().u2(), 4 * theme->size().u2(),
                                       16 * theme->size().u2())},
          parent),
      _controller(&controller)
{
    setObjectName(QStringLiteral("network_groups_list"));
    // A dragged card grows a little as it is lifted.
    _lift.setStartValue(1.0);
    // At 1.02 a card 1000 pixels wide grows by 10 on each side.
    _lift.setEndValue(1.02);
    _lift.setDuration(200);
    _lift.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&_lift, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // The arrow after a title fades in and out with the pointer over the title.
    _arrow.setDuration(150);
    // titleArrowOpacity() reads the end value while the animation is stopped, so this 0 keeps the
    // arrow hidden until a title is first pointed at.
    _arrow.setEndValue(0.0);
    connect(&_arrow, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    setGroups(controller.model());
    // A change in the controller only repaints here. Groups added, removed or moved need a call to
    // setGroups().
    connect(&controller, &AppChangeNotifier::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&controller, &NetworkGroupListController::groupProgressed, this,
            &NetworkGroupListView::repaintProgress);
}

// The rows hold bare pointers taken from the list's shared ones, so the groups have to stay alive
// elsewhere until setGroups() replaces them.
void NetworkGroupListView::setGroups(const NetworkGroupList &groups)
{
    std::vector<NetworkGroupController *> items;
    items.reserve(groups.size());
    for (const auto &group : groups)
        items.push_back(group.get());
    setItems(std::move(items));
}

void NetworkGroupListView::repaintProgress(NetworkGroupController *group)
{
    // Only its card shows a group's progress: five refreshes stepping through their devices
    // repaint five cards, not the list. A dragged card is painted away from its row.
    if (_drag) {
        viewport()->update();
        return;
    }
    const auto [first, last] = visibleRows();
    // Both ends of the visible range count, and a negative first row is raised to 0. A group
    // scrolled out of view matches no row and costs no repaint.
    for (int row = std::max(first, 0); row <= last; ++row) {
        if (items()[size_t(row)] == group) {
            // toAlignedRect() rounds outwards, so pixels only partly covered by the row are
            // repainted too.
            viewport()->update(rowRect(row).toAlignedRect());
            return;
        }
    }
}

int NetworkGroupListView::rowAt(QPointF position) const
{
    const auto [first, last] = visibleRows();
    // The test for a negative row ends the loop at once when no row is visible, so the result is
    // -1, as it is for a position outside the rows.
    for (int row = first; row <= last && row >= 0; ++row)
        if (rowRect(row).contains(position))
            return row;
    return -1;
}

// Returns the place to insert at, from 0 to the number of rows, with the dragged row still counted
// in its old place. For three rows 100 high from the top, y = 40 gives 0, y = 60 gives 1 and y =
// 260 gives 3.
int NetworkGroupListView::dropIndexAt(QPointF position) const
{
    const int count = int(items().size());
    for (int row = 0; row < count; ++row) {
        const QRectF rect = rowRect(row);
        if (position.y() < rect.center().y())
            return row;
    }
    return count;
}

void NetworkGroupListView::mousePressEvent(QMouseEvent *event)
{
    const int row = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
    if (row >= 0) {
        const CardGeometry at = cardGeometry(*theme(), rowRect(row));
        NetworkGroupController *group = items()[size_t(row)];
        // The checkbox and the handle act on the press and keep it from the base class, so ticking
        // or dragging doesn't begin as a press on the card.
        if (at.checkbox.contains(event->position())) {
            group->setSelected(!group->isSelected());
            return;
        }
        if (at.handle.contains(event->position())) {
            _drag = Drag{row, event->position()};
            viewport()->setCursor(Qt::SizeVerCursor);
            QToolTip::hideText();
            _lift.start();
            return;
        }
    }
    AppRowsList<NetworkGroupController>::mousePressEvent(event);
}

bool NetworkGroupListView::onHandle(QPointF position) const
{
    const int row = rowAt(position);
    return row >= 0 && cardGeometry(*theme(), rowRect(row)).handle.contains(position);
}

bool NetworkGroupListView::onTitle(QPointF position) const
{
    const int row = rowAt(position);
    if (row < 0)
        return false;
    const auto header = rowLayout(row).header;
    return header && titleRect(*theme(), *header, *items()[size_t(row)]).contains(position);
}

// The early return keeps moves within one title from restarting its fade. On leaving,
// `_arrowGroup` keeps the last group so that its arrow can still be painted while fading out.
void NetworkGroupListView::pointTitle(NetworkGroupController *group)
{
    if (group == _pointedTitle)
        return;
    _pointedTitle = group;
    if (group)
        _arrowGroup = group; // a direct move from one title to another starts the new one at 0
    // The opacity has to be read before stop(), since a stopped animation reports its end value.
    // Leaving at 0.4 of the fade in therefore fades from 0.4 to 0 and doesn't jump to 1 first.
    const double from = group ? 0.0 : titleArrowOpacity();
    _arrow.stop();
    _arrow.setStartValue(from);
    _arrow.setEndValue(group ? 1.0 : 0.0);
    _arrow.start();
}

double NetworkGroupListView::titleArrowOpacity() const
{
    return _arrow.state() == QAbstractAnimation::Stopped ? _arrow.endValue().toDouble()
                                                         : _arrow.currentValue().toDouble();
}

bool NetworkGroupListView::viewportEvent(QEvent *event)
{
    // Once the pointer has left there are no more moves to notice it by, so the fade out has to
    // start here.
    if (event->type() == QEvent::Leave)
        pointTitle(nullptr);
    if (event->type() == QEvent::ToolTip && !_drag) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (onHandle(help->pos())) {
            QToolTip::showText(help->globalPos(), i18n::tr(QStringLiteral("common.reorder")), viewport());
            return true;
        }
    }
    return AppRowsList<NetworkGroupController>::viewportEvent(event);
}

void NetworkGroupListView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_drag) {
        const QPointF at = event->position();
        const bool title = onTitle(at);
        if (onHandle(at))
            viewport()->setCursor(Qt::SizeVerCursor);
        else if (title)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
        // The row is looked up again without a check because onTitle() is true only over an
        // existing row.
        pointTitle(title ? items()[size_t(rowAt(at))] : nullptr);
        return AppRowsList<NetworkGroupController>::mouseMoveEvent(event);
    }
    _drag->position = event->position();
    viewport()->update();
}

void NetworkGroupListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_drag)
        return AppRowsList<NetworkGroupController>::mouseReleaseEvent(event);
    // The drag is taken out and cleared before the reorder, so a repaint or event set off by it no
    // longer finds the old row index.
    const Drag drag = *std::exchange(_drag, std::nullopt);
    viewport()->unsetCursor();
    viewport()->update();
    if (_controller)
        _controller->reorderItem(drag.row, dropIndexAt(event->position()));
}

void NetworkGroupListView::paintEvent(QPaintEvent *event)
{
    AppRowsList<NetworkGroupController>::paintEvent(event);
    QPainter painter(viewport());
    // The group is searched among the current rows at each painting, so an arrow still fading for
    // a group that has left the list is skipped.
    const auto pointed = std::find(items().begin(), items().end(), _arrowGroup.data());
    if (!_drag && pointed != items().end() && titleArrowOpacity() > 0) {
        if (const auto header = rowLayout(int(pointed - items().begin())).header)
            paintTitleArrow(painter, *theme(), *header, **pointed, titleArrowOpacity());
    }
    if (!_drag)
        return;
    // The dragged card follows the pointer, slightly lifted, over a line where it would land.
    const int target = dropIndexAt(_drag->position);
    const int count = int(items().size());
    // Dropping after the last row has no row of its own to mark. With 3 rows and target 3, the
    // line goes to the bottom edge of row 2.
    const QRectF anchor = rowRect(std::min(target, count - 1));
    const double y = target < count ? anchor.top() : anchor.bottom();
    const auto &accent = theme()->colorScheme().accent();
    painter.fillRect(QRectF(anchor.left(), y - 1, anchor.width(), 2), accent.main);
    const QRectF source = rowRect(_drag->row);
    // The card moves only up and down, with its middle at the pointer's height.
    const QRectF lifted = source.translated(0, _drag->position.y() - source.center().y());
    const double scale = _lift.currentValue().toDouble();
    painter.translate(lifted.center());
    painter.scale(scale, scale);
    painter.translate(-lifted.center());
    // paintRow() draws at the row's own place, so the painter is moved instead. The last transform
    // applies first: a card centred at 50 with the pointer at 250 is shifted by 200 and then
    // scaled around 250. In another order the growth would also push it off the pointer.
    painter.translate(0, lifted.top() - source.top());
    paintRow(painter, _drag->row, {.hovered = true, .lifted = true});
}

void NetworkGroupListView::openMenu(NetworkGroupController &group, const QRectF &anchor)
{
    const auto shared = group.shared_from_this();
    // The menu button on the card is only painted, so a real widget is laid over its rectangle for
    // the popup to align to.
    auto *anchorWidget = new QWidget(viewport());
    anchorWidget->setGeometry(anchor.toRect());
    auto *menu = new UiMenuButton(
        {
            .menuBuilder =
                [shared, theme = theme()](const PopoverMenuContentBuilderParams &params) {
                    return network_groups_menus::groupListMenuBuilder(shared, nullptr, params, theme);
                },
            .builder = [anchorWidget](std::function<void()>) { return anchorWidget; },
            .alignment = PopoverAlignment::bottomLeft(),
            .theme = theme(),
        },
        viewport());
    menu->setGeometry(anchor.toRect());
    menu->show();
    connect(menu->controller(), &PopoverButtonController::changed, menu, [menu] {
        // `changed` may also come while the menu is open, hence the test. Deletion is deferred
        // because this runs inside a signal of the button's own controller.
        if (!menu->popover()->isOpen())
            menu->deleteLater();
    });
    // Comes after the connection, so no change that follows the opening is missed.
    menu->controller()->show();
}
