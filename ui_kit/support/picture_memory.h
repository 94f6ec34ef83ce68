#pragma once

#include <QImage>

// Memory for pictures of the window's size (a transition's pictures of a page or a dialog). The
// first drawing into a fresh picture of a few megabytes costs a page fault every 4 KiB, a
// thousand and more for one window, which held the window longer than a frame (several times
// that on a loaded machine). Pictures taken here use the memory of pictures let go earlier, or
// memory made ready ahead, a band of rows on each later turn of the main thread's loop. Main
// thread only.
namespace picture_memory {

// An image of `size` pixels in `format`, in memory kept or made ready when some fits, else in
// fresh memory. With `larger`, an image of at least that size serves too (the smallest that
// does); its pixels are undefined.
QImage take(QSize size, QImage::Format format, bool larger = false);
// Keeps the memory of `image`, which is left null, for a later picture unless something else
// still holds it.
void giveBack(QImage &image);
// Makes memory ready for a picture of `size` in `format`, unless some is kept already.
void prepare(QSize size, QImage::Format format);

} // namespace picture_memory
