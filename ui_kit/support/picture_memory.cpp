#include "support/picture_memory.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The pictures of a dialog over another one: the window below and a box each.
constexpr std::size_t kept = 4;
// The rows touched in one turn: some 64 KiB of a window-wide picture.
constexpr int rowsPerTurn = 16;

struct Memory {
    QImage image;
    // The rows whose memory is in place; the image is ready once all are.
    int touchedRows = 0;
};

struct Stock {
    std::vector<Memory> memories;
    bool touching = false;
};

Stock &stock()
{
    static Stock value;
    return value;
}

bool fits(const QImage &image, QSize size, QImage::Format format, bool larger)
{
    return image.format() == format &&
           (larger ? image.width() >= size.width() && image.height() >= size.height() : image.size() == size);
}

void keep(Memory memory)
{
    auto &memories = stock().memories;
    memories.push_back(std::move(memory));
    if (memories.size() > kept)
        memories.erase(memories.begin());
}

// Touches a band of rows of the first picture not yet ready, then goes on at the next turn until
// all are.
void touchBand()
{
    Stock &s = stock();
    const auto unready = std::find_if(s.memories.begin(), s.memories.end(), [](const Memory &memory) {
        return memory.touchedRows < memory.image.height();
    });
    if (unready == s.memories.end()) {
        s.touching = false;
        return;
    }
    const int end = std::min(unready->image.height(), unready->touchedRows + rowsPerTurn);
    for (; unready->touchedRows < end; ++unready->touchedRows)
        std::memset(unready->image.scanLine(unready->touchedRows), 0,
                    std::size_t(unready->image.bytesPerLine()));
    QTimer::singleShot(0, QCoreApplication::instance(), touchBand);
}

} // namespace

namespace picture_memory {

QImage take(QSize size, QImage::Format format, bool larger)
{
    auto &memories = stock().memories;
    const auto area = [](const Memory &memory) {
        return qint64(memory.image.width()) * memory.image.height();
    };
    auto best = memories.end();
    for (auto it = memories.begin(); it != memories.end(); ++it)
        if (fits(it->image, size, format, larger) &&
            (best == memories.end() || it->touchedRows > best->touchedRows ||
             (it->touchedRows == best->touchedRows && area(*it) < area(*best))))
            best = it;
    if (best == memories.end())
        return QImage(size, format);
    QImage image = std::move(best->image);
    memories.erase(best);
    return image;
}

void giveBack(QImage &image)
{
    QImage given = std::exchange(image, QImage());
    if (given.isNull() || !given.isDetached())
        return;
    const int rows = given.height();
    keep({std::move(given), rows});
}

void prepare(QSize size, QImage::Format format)
{
    if (!QCoreApplication::instance() || size.isEmpty())
        return;
    Stock &s = stock();
    if (std::any_of(s.memories.begin(), s.memories.end(),
                    [&](const Memory &memory) { return fits(memory.image, size, format, false); }))
        return;
    keep({QImage(size, format), 0});
    if (!std::exchange(s.touching, true))
        QTimer::singleShot(0, QCoreApplication::instance(), touchBand);
}

} // namespace picture_memory
