#pragma once

#include "models/miner/miner_field_enum.h"
#include "theme/ui_theme.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class Miner;
class MinerController;

// The card over an overview tile: the device's address as a link to its web page, then its
// model, hash rate, power, chip temperature, uptime and firmware. It shows as soon as the
// pointer is over a tile, stays while the pointer is on the card (a click on the link does
// not close it), and goes when the pointer leaves both, or when its row goes. It holds its row
// while it shows (a tile holds none).
class MinerListTooltipCard : public QWidget {
    Q_OBJECT

public:
    explicit MinerListTooltipCard(QWidget *owner);

    // Shows the row's card centred below `tile` (in global coordinates), inside the window and
    // its screen; none hides it.
    void showFor(const std::shared_ptr<MinerController> &row, const QRect &tile, UiThemePtr theme);
    void hideSoon();
    std::weak_ptr<MinerController> row() const { return _row; }
    // The link line, in the card.
    QRect linkRect() const { return _link; }
    // A field's value as the card writes it: with the units the list's cells give it.
    static QString valueText(const Miner &miner, MinerFieldEnum field);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayout();
    // Where a card of `size` stands for `tile`: centred below it, above it when there is no room
    // below, moved inside `bounds` (all in global coordinates).
    static QPoint placeFor(const QRect &tile, QSize card, double u2, const QRect &bounds);
    // The owner's window on its screen, in global coordinates.
    QRect boundsAround(const QRect &tile) const;

    std::shared_ptr<MinerController> _row;
    // Held, so that a change of theme leaves the card a theme to paint with.
    UiThemePtr _theme;
    QRect _link;
    bool _linkHovered = false;
    bool _pointerInside = false;
    class QTimer *_hideTimer;
};
