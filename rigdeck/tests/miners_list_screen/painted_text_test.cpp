// A count that changes at every frame (the progress bar's during a scan of a large group passes
// through a hundred thousand values) is measured and drawn without leaving anything behind: the
// remembered layouts of the list's texts would keep the last few thousand of them, allocated
// one at a time among the group's records and left scattered over the heap when the list goes.

#include "screens/miners_list_screen/widgets/painted_text.h"

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <gtest/gtest.h>
#include <jemalloc/jemalloc.h>

namespace {

// What this thread has allocated and not freed so far, in bytes.
std::int64_t heldByThisThread()
{
    std::uint64_t allocated = 0;
    std::uint64_t deallocated = 0;
    std::size_t size = sizeof(std::uint64_t);
    mallctl("thread.allocated", &allocated, &size, nullptr, 0);
    mallctl("thread.deallocated", &deallocated, &size, nullptr, 0);
    return static_cast<std::int64_t>(allocated) - static_cast<std::int64_t>(deallocated);
}

} // namespace

TEST(PaintedText, ARunningCountLeavesNothingBehind)
{
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    QFont font;
    font.setPixelSize(12);
    const auto drawCount = [&](int count) {
        const QString text = QStringLiteral("Scanning 12% - %1 / 100000 addresses").arg(count);
        QPainter painter(&image);
        const double width = painted_text::passingWidth(font, text);
        EXPECT_GT(width, 0);
        painted_text::drawPassing(painter, QRectF(0, 0, width + 1, 40), text, font, Qt::black);
    };
    for (int count = 0; count < 10; ++count) // every glyph of the text, cached once
        drawCount(count);
    const std::int64_t before = heldByThisThread();
    for (int count = 10; count < 3000; ++count)
        drawCount(count);
    EXPECT_LT(heldByThisThread() - before, 16 * 1024);
}
