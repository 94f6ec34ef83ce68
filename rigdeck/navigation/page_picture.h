#pragma once

#include <QImage>
#include <memory>

class QWidget;

// The picture a leaving page goes out as: its place in the window's last frame, copied out of
// the memory the window has drawn already (drawing a list of many devices anew took tens of
// milliseconds). The memory it is copied into is made ready ahead, while the page is shown:
// on a loaded machine the first touch of a few fresh megabytes costs as much as the drawing.
class PagePicture {
public:
    // Makes memory ready for a picture of a page that fills `area`, a band of rows per step on
    // later turns of the main thread's loop.
    void prepare(const QWidget &area);
    // The picture of `page`, in the memory made ready when it fits; else in fresh memory, or
    // drawn anew where the window keeps no frame to read.
    QImage take(QWidget &page);

private:
    struct Memory {
        QImage image;
        int touchedRows = 0;
    };
    std::shared_ptr<Memory> _memory;
};
