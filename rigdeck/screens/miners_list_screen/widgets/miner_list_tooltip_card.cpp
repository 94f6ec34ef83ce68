/*
 * Paints one device's details in a small window of its own, with the address on top as a link.
 * showFor() takes the row, has relayout() measure the card, and only then places and shows it,
 * because placeFor() needs the final size. paintEvent() draws into the geometry that relayout()
 * worked out, so the two must agree on fonts, paddings and line heights. The pointer events stop
 * or start the timer that closes the card, and hideEvent() lets go of the row.
 */
#include "screens/miners_list_screen/widgets/miner_list_tooltip_card.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "screens/common/miners_list_icons.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/widgets/miner_list_rows.h"
#include "screens/miners_list_screen/widgets/painted_text.h"
#include "ui_components/icon/ui_icon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// One line of the card for each, in this order. relayout() counts six lines in its height, so a
// field added or removed here has to change that number too.
constexpr MinerFieldEnum cardFields[] = {MinerFieldEnum::model,  MinerFieldEnum::hashrate,
                                         MinerFieldEnum::power,  MinerFieldEnum::chipTemp,
                                         MinerFieldEnum::uptime, MinerFieldEnum::firmware};

} // namespace

MinerListTooltipCard::MinerListTooltipCard(QWidget *owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      _hideTimer(new QTimer(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, move events come only while a button is held, and the link would not light
    // up under a plain hover.
    setMouseTracking(true);
    _hideTimer->setSingleShot(true);
    // The delay lets the pointer cross the gap between tile and card. The timeout then looks at
    // _pointerInside and leaves the card open if the pointer has arrived on it.
    _hideTimer->setInterval(150);
    connect(_hideTimer, &QTimer::timeout, this, [this] {
        if (!_pointerInside)
            hide();
    });
}

void MinerListTooltipCard::showFor(const std::shared_ptr<MinerController> &row, const QRect &tile,
                                   UiThemePtr theme)
{
    // A hide still pending from the tile just left would otherwise close the card for the new one.
    _hideTimer->stop();
    if (!row || row->isDisposed()) {
        _row.reset();
        hide();
        return;
    }
    _row = row;
    _theme = std::move(theme);
    relayout();
    move(placeFor(tile, size(), _theme->size().u2(), boundsAround(tile)));
    show();
    raise();
    // On a card that is already visible show() changes nothing, so the new row needs its own
    // repaint.
    update();
}

QPoint MinerListTooltipCard::placeFor(const QRect &tile, QSize card, double u2, const QRect &bounds)
{
    // Centred on the tile, moved down by half of the tile and a unit; above the tile when it
    // would run past the bottom.
    const int offset = int((tile.height() + u2) / 2);
    // With u2 = 8, a tile 40 high from y = 100 has its centre at 119 and an offset of 24, so the
    // card starts at 143. If it is 60 high and the bounds end at 200, it would reach 203, so it
    // goes above instead: 119 - 24 - 60 = 35.
    QPoint at(tile.center().x() - card.width() / 2, tile.center().y() + offset);
    if (at.y() + card.height() > bounds.bottom() + 1)
        at.setY(tile.center().y() - offset - card.height());
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A card larger than the bounds thus lines up with their left or top edge.
    at.setX(std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - card.width())));
    at.setY(std::clamp(at.y(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - card.height())));
    return at;
}

QRect MinerListTooltipCard::boundsAround(const QRect &tile) const
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    QRect bounds = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
    if (const QScreen *screen = QGuiApplication::screenAt(tile.center()))
        bounds =
            bounds.isValid() ? bounds.intersected(screen->availableGeometry()) : screen->availableGeometry();
    // Window and screen may not overlap, or neither may be found; the tile itself is then the last
    // resort.
    return bounds.isValid() ? bounds : tile;
}

void MinerListTooltipCard::hideSoon()
{
    _hideTimer->start();
}

QString MinerListTooltipCard::valueText(const Miner &miner, MinerFieldEnum field)
{
    // The placeholder for a missing value stays bare, so that no unit follows the dashes.
    const QString text = miner_texts::fieldText(miner, field);
    if (text == QStringLiteral("--"))
        return text;
    return text + miner_list_rows::fieldUnits(field).value_or(QString());
}

void MinerListTooltipCard::relayout()
{
    if (!_row || !_theme)
        return;
    const UiTheme &t = *_theme;
    const double u2 = t.size().u2();
    const QFont font = painted_text::font(t, t.textStyles().bold12());
    double titles = 0, values = 0;
    for (MinerFieldEnum field : cardFields) {
        titles = std::max(titles, painted_text::width(font, trMinerField(field)));
        values = std::max(values, painted_text::width(font, valueText(*_row->miner(), field)));
    }
    // Room for the link icon is counted even while it is not drawn, so that hovering does not
    // change the card's width.
    const double link = painted_text::width(font, _row->miner()->ip().toString() + QLatin1Char(' ')) + 3 * u2;
    const double pad = 2 * u2;
    const int width = int(std::ceil(std::max(link, titles + 2 * u2 + values) + 2 * pad));
    // Padding above and below, the link line, the 1 pixel rule and six field lines: with u2 = 8
    // that is 32 + 32 + 1 + 192 = 257.
    const int height = int(std::ceil(2 * pad + 4 * u2 + 1 + 6 * 4 * u2));
    _link = QRect(int(pad), int(pad), int(link), int(4 * u2));
    resize(width, height);
}

void MinerListTooltipCard::paintEvent(QPaintEvent *)
{
    // The row can be disposed while the card shows. Hiding waits for the event loop, since a
    // widget should not be hidden from inside its own paint event.
    if (!_row || _row->isDisposed() || !_theme) {
        // Its row went: the card goes with it.
        QTimer::singleShot(0, this, &QWidget::hide);
        return;
    }
    const UiTheme &t = *_theme;
    const auto &scheme = t.colorScheme();
    const double u2 = t.size().u2();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.lines().line1, 1));
    painter.setBrush(scheme.bg().overlayColor());
    // The half pixel puts the centre of the 1 pixel pen on pixel centres, which keeps the border
    // sharp under antialiasing.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2 * t.size().u1(),
                            2 * t.size().u1());
    const QFont font = painted_text::font(t, t.textStyles().bold12());
    const Miner &miner = *_row->miner();
    const QColor linkColor = _linkHovered ? scheme.accent().main : scheme.text().regular();
    const double used =
        painted_text::draw(painter, QRectF(_link), miner.ip().toString() + QLatin1Char(' '), font, linkColor);
    if (_linkHovered)
        UiIcon::paint(painter, QRectF(_link.left() + used, _link.center().y() - 1.5 * u2, 3 * u2, 3 * u2),
                      MinersListIcons::link, scheme.accent().main);
    const double pad = 2 * u2;
    double y = _link.bottom() + 1;
    painter.fillRect(QRectF(pad, y, width() - 2 * pad, 1), scheme.lines().line1);
    y += 1;
    // Measured as in relayout(), so that the values start in one column, 2 u2 after the widest
    // title.
    double titles = 0;
    for (MinerFieldEnum field : cardFields)
        titles = std::max(titles, painted_text::width(font, trMinerField(field)));
    for (MinerFieldEnum field : cardFields) {
        const QRectF line(pad, y, width() - 2 * pad, 4 * u2);
        painted_text::draw(painter, line, trMinerField(field), font, scheme.text().secondary());
        const QColor value = field == MinerFieldEnum::hashrate && miner.devFeeOnline == false
                                 ? scheme.error().main
                                 : scheme.text().primary();
        painted_text::draw(painter, line.adjusted(titles + 2 * u2, 0, 0, 0), valueText(miner, field), font,
                           value);
        y += 4 * u2;
    }
}

void MinerListTooltipCard::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = _link.contains(event->position().toPoint());
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (over != _linkHovered) {
        _linkHovered = over;
        update();
    }
}

void MinerListTooltipCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Kept here: what the link opens may hide the card, which lets go of its row.
    const auto row = _row;
    if (!row || row->isDisposed() || !_link.contains(event->position().toPoint()))
        return;
    // Qt does not support exceptions leaving an event handler, so a failure to open the page ends
    // as a warning.
    try {
        row->openMinerDashboard(event->modifiers());
    } catch (const std::exception &error) {
        qWarning("Could not open the device's page: %s", error.what());
    }
}

void MinerListTooltipCard::enterEvent(QEnterEvent *)
{
    _pointerInside = true;
    _hideTimer->stop();
}

void MinerListTooltipCard::leaveEvent(QEvent *)
{
    _pointerInside = false;
    _linkHovered = false;
    hideSoon();
}

void MinerListTooltipCard::hideEvent(QHideEvent *)
{
    // Runs for each way of hiding, so a hidden card does not keep a device's controller alive and
    // row() gives an empty pointer.
    _row.reset();
}
