#include "translucent_window.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

bool hasSelectionOwner(xcb_connection_t *connection, const QByteArray &selection)
{
    // An atom nobody has made yet was never claimed.
    const XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, true, quint16(selection.size()), selection.constData()),
            nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

using Runs = std::vector<std::pair<int, int>>; // [first, last] columns of one row

Runs opaqueRuns(const QImage &picture, int y)
{
    Runs runs;
    const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
        if (qAlpha(line[x]) != 255)
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

} // namespace

bool isCompositingScreen()
{
    // Wayland, Windows and macOS always composite, and so does a picture drawn off screen.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen)
        if (hasSelectionOwner(connection, "_NET_WM_CM_S" + QByteArray::number(screen)))
            return true;
    return false;
}

QRegion opaqueRegion(const QImage &source)
{
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    // Rows with the same runs make one band of rectangles: a box is a few bands, not a row each.
    Runs band;
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (const auto &[first, last] : band)
            region += QRect(first, bandTop, last - first + 1, bottom - bandTop);
    };
    for (int y = 0; y < picture.height(); ++y) {
        Runs runs = opaqueRuns(picture, y);
        if (runs == band)
            continue;
        flush(y);
        band = std::move(runs);
        bandTop = y;
    }
    flush(picture.height());
    return region;
}

void fitTranslucentWindow(QWidget *window, bool compositing)
{
    // A window renders only what its mask lets through: the old shape must not cut the new one.
    window->clearMask();
    if (compositing)
        return;
    // Painted at one device pixel a logical one, as the mask is given.
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    window->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRegion shape = opaqueRegion(picture);
    // An empty mask would be none at all: the window would show black whole.
    window->setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
}
