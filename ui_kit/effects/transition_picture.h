#pragma once

#include <QImage>
#include <memory>

class QWidget;

// The memory of a transition's picture: a leaving page, a fading dialog's layers. Writing a few
// fresh megabytes costs tens of milliseconds of page faults on a loaded machine, as much as
// drawing a list of many devices, so the memory is made ready ahead (while the page or the
// window under a dialog is shown), a band of rows per turn of the main thread's loop, and a
// picture given back is kept for the next one of its size.
class TransitionPicture {
public:
    // Makes memory ready for a picture of `pixels` in `format`, on later turns.
    void prepare(QSize pixels, QImage::Format format);
    // Makes memory ready for a picture of a page that fills `area`, as the window's frame holds it.
    void prepare(const QWidget &area);
    // Memory for a picture of `pixels` in `format`, to paint over whole: the memory made ready
    // when it fits and is ready, else fresh.
    QImage take(QSize pixels, QImage::Format format);
    // The picture of `page`, copied from the window's last frame into the memory made ready when
    // it fits (else into fresh memory), or drawn anew where the window keeps no frame to read.
    QImage takeOf(QWidget &page);
    // Keeps the memory of `picture`, once nothing else holds it, for the next picture of its size.
    void giveBack(QImage picture);

private:
    struct Memory {
        QImage image;
        int touchedRows = 0;
    };
    std::shared_ptr<Memory> _memory;
};
