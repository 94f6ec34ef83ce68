#include "navigation/page_transition.h"

#include "support/picture_memory.h"
#include "ui_components/dialog/ui_dialog_route.h"

#include <QBackingStore>
#include <QPainter>
#include <cstring>

namespace {

// The window's last frame, where the window keeps it as an image.
const QImage *windowFrame(const QWidget &page)
{
    QBackingStore *store = page.window()->backingStore();
    const QPaintDevice *device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
}

// Where the page stands in the frame, in its pixels.
QRect placeIn(const QImage &frame, const QWidget &page)
{
    const qreal ratio = frame.devicePixelRatio();
    return {page.mapTo(page.window(), QPoint(0, 0)) * ratio, page.size() * ratio};
}

} // namespace

void PageTransitionEffect::setValue(double t, bool leaving)
{
    const bool showed = opacity() > 0;
    _t = t;
    _leaving = leaving;
    // Once it has faded out, a frame would only paint the page under it again.
    if (showed || opacity() > 0)
        update();
}

void PageTransitionEffect::holdPicture(QImage picture)
{
    _picture = std::move(picture);
}

double PageTransitionEffect::opacity() const
{
    return UiDialogRoute::transitionOpacity(_t, _leaving);
}

double PageTransitionEffect::scale() const
{
    return UiDialogRoute::transitionScale(_t, _leaving);
}

void PageTransitionEffect::draw(QPainter *painter)
{
    if (opacity() <= 0)
        return;
    QPoint offset;
    QPixmap page;
    if (_picture.isNull())
        page = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF box(offset,
                     _picture.isNull() ? page.deviceIndependentSize() : _picture.deviceIndependentSize());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity());
    painter->translate(box.center());
    painter->scale(scale(), scale());
    painter->translate(-box.center());
    if (_picture.isNull())
        painter->drawPixmap(offset, page);
    else
        painter->drawImage(offset, _picture);
    painter->restore();
}

PageTransition::PageTransition(QWidget *moving, QWidget *under, bool leaving, std::shared_ptr<AppClock> clock,
                               QObject *parent, QImage leavingPicture)
    : QObject(parent), _moving(moving), _under(under), _leaving(leaving),
      _effect(new PageTransitionEffect(moving)), _controller(std::move(clock), leaving ? 1 : 0)
{
    _effect->setValue(_controller.value(), _leaving);
    under->show();
    moving->show();
    moving->raise();
    // A leaving page no longer changes, and drawing it anew every frame (a list of a hundred
    // thousand devices held the window for tens of milliseconds a frame) would show nothing
    // more: it is drawn once now, as it is, and the frames scale and fade that picture.
    if (leaving)
        _effect->holdPicture(leavingPicture.isNull() ? moving->grab().toImage() : std::move(leavingPicture));
    moving->setGraphicsEffect(_effect);
    _controller.addListener([this] {
        if (_effect)
            _effect->setValue(_controller.value(), _leaving);
    });
    _controller.addCompletedListener([this] { finish(); });
    _controller.animateTo(leaving ? 0 : 1, UiDialogRoute::transitionDuration);
}

PageTransition::~PageTransition()
{
    settle();
}

void PageTransition::finish()
{
    if (_settled)
        return;
    settle();
    deleteLater();
}

void PageTransition::settle()
{
    if (_settled)
        return;
    _settled = true;
    if (_leaving) {
        if (_effect) {
            QImage picture = _effect->takePicture();
            picture_memory::giveBack(picture);
        }
        delete _moving.data();
        return;
    }
    if (_moving)
        _moving->setGraphicsEffect(nullptr);
    if (_under)
        _under->hide();
}

QImage leavingPictureOf(QWidget &page)
{
    const QImage *frame = windowFrame(page);
    const QRect place = frame ? placeIn(*frame, page) : QRect();
    if (!frame || !frame->rect().contains(place) || frame->depth() % 8 != 0)
        return page.grab().toImage();
    QImage picture = picture_memory::take(place.size(), frame->format());
    const int pixelBytes = frame->depth() / 8;
    for (int y = 0; y < place.height(); ++y)
        std::memcpy(picture.scanLine(y), frame->constScanLine(place.y() + y) + place.x() * pixelBytes,
                    std::size_t(place.width()) * pixelBytes);
    picture.setDevicePixelRatio(frame->devicePixelRatio());
    return picture;
}

void prepareLeavingPicture(const QWidget &area)
{
    if (const QImage *frame = windowFrame(area))
        picture_memory::prepare(placeIn(*frame, area).size(), frame->format());
}
