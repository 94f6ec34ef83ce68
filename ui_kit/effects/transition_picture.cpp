/*
 * Supplies pixel memory for page pictures and fills it from the window's last frame. prepare
 * allocates an image and queues the touching of its rows; take hands it out once all rows are
 * touched, and takeOf copies the page into it. giveBack puts a finished picture in the same single
 * slot, so the next take can use it at once.
 */
#include "effects/transition_picture.h"

#include "util/deletion_in_stretches.h"

#include <QBackingStore>
#include <QWidget>
#include <algorithm>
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

// The rows touched in one step: some 64 KiB of a window-wide picture.
constexpr int rowsPerStep = 16;

} // namespace

void TransitionPicture::prepare(QSize pixels, QImage::Format format)
{
    // Also returns while rows are still being touched, so repeated calls do not start the work
    // over.
    if (_memory && _memory->image.size() == pixels && _memory->image.format() == format)
        return;
    auto memory = std::make_shared<Memory>();
    memory->image = QImage(pixels, format);
    _memory = memory;
    // The queued step holds only a weak reference: once the memory is replaced or taken, lock
    // fails and the step reports itself done.
    const std::weak_ptr<Memory> made = memory;
    stretches::queue([made] {
        const auto memory = made.lock();
        if (!memory)
            return true;
        QImage &image = memory->image;
        const int end = std::min(image.height(), memory->touchedRows + rowsPerStep);
        for (; memory->touchedRows < end; ++memory->touchedRows)
            std::fill_n(image.scanLine(memory->touchedRows), image.bytesPerLine(), uchar(0));
        return memory->touchedRows == image.height();
    });
}

void TransitionPicture::prepare(const QWidget &area)
{
    if (const QImage *frame = windowFrame(area))
        prepare(placeIn(*frame, area).size(), frame->format());
}

QImage TransitionPicture::take(QSize pixels, QImage::Format format)
{
    // The slot is emptied whatever the outcome, so memory that does not fit or is not ready is
    // dropped.
    const auto memory = std::exchange(_memory, {});
    if (!memory || memory->image.size() != pixels || memory->image.format() != format ||
        memory->touchedRows < memory->image.height())
        return QImage(pixels, format);
    return std::move(memory->image);
}

QImage TransitionPicture::takeOf(QWidget &page)
{
    const QImage *frame = windowFrame(page);
    if (!frame)
        return page.grab().toImage();
    // At ratio 2, a 100 × 50 page at (10, 20) gives a 200 × 100 place at (20, 40); with 4 bytes a
    // pixel, each row's copy starts 80 bytes in.
    const QRect place = placeIn(*frame, page);
    // The copy below does no bounds checks and needs whole bytes per pixel.
    if (!frame->rect().contains(place) || frame->depth() % 8 != 0)
        return page.grab().toImage();
    QImage picture = take(place.size(), frame->format());
    const int pixelBytes = frame->depth() / 8;
    for (int y = 0; y < place.height(); ++y)
        std::memcpy(picture.scanLine(y), frame->constScanLine(place.y() + y) + place.x() * pixelBytes,
                    std::size_t(place.width()) * pixelBytes);
    picture.setDevicePixelRatio(frame->devicePixelRatio());
    return picture;
}

void TransitionPicture::giveBack(QImage picture)
{
    // A copy still held elsewhere would see what the next picture writes.
    if (picture.isNull() || !picture.isDetached())
        return;
    // take hands out memory at ratio 1, as a fresh image has.
    picture.setDevicePixelRatio(1);
    auto memory = std::make_shared<Memory>();
    // Its rows have all been in use, so take need not wait for them.
    memory->touchedRows = picture.height();
    memory->image = std::move(picture);
    _memory = std::move(memory);
}
