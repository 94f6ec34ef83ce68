#include "support/picture_memory.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const QSize window(1280, 832);

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page faults of a first drawing into `picture`: some thousand for fresh memory of a
// window's size, next to none for memory in place.
long faultsOfDrawing(QImage &picture)
{
    const long before = pageFaults();
    picture.fill(Qt::white);
    return pageFaults() - before;
}

TEST(PictureMemory, APictureLetGoLendsItsMemoryToTheNextOneOfItsSizeAndFormat)
{
    QImage first = picture_memory::take(window, QImage::Format_RGB32);
    first.fill(Qt::black);
    const uchar *memory = first.constBits();
    picture_memory::giveBack(first);
    EXPECT_TRUE(first.isNull());

    EXPECT_NE(picture_memory::take(window, QImage::Format_ARGB32_Premultiplied).constBits(), memory);
    EXPECT_NE(picture_memory::take(window / 2, QImage::Format_RGB32).constBits(), memory);
    QImage second = picture_memory::take(window, QImage::Format_RGB32);
    EXPECT_EQ(second.constBits(), memory);
    EXPECT_LT(faultsOfDrawing(second), 50);

    // A picture still shown elsewhere is not drawn over.
    const QImage shown = second;
    picture_memory::giveBack(second);
    EXPECT_NE(picture_memory::take(window, QImage::Format_RGB32).constBits(), memory);
}

TEST(PictureMemory, ALargerPictureServesTheSmallestThatHoldsIt)
{
    QImage wide = picture_memory::take({900, 300}, QImage::Format_ARGB32_Premultiplied);
    QImage box = picture_memory::take({610, 410}, QImage::Format_ARGB32_Premultiplied);
    QImage small = picture_memory::take({600, 400}, QImage::Format_ARGB32_Premultiplied);
    const uchar *boxMemory = box.constBits();
    for (QImage *picture : {&wide, &box, &small})
        picture_memory::giveBack(*picture);

    const QImage grown = picture_memory::take({605, 405}, QImage::Format_ARGB32_Premultiplied, true);
    EXPECT_EQ(grown.constBits(), boxMemory);
    EXPECT_EQ(grown.size(), QSize(610, 410));
}

TEST(PictureMemory, MemoryPreparedAheadIsInPlaceForTheFirstPicture)
{
    picture_memory::prepare({1000, 700}, QImage::Format_RGB32);
    // The memory is made ready a band of rows a turn.
    for (int turn = 0; turn < 500; ++turn)
        QCoreApplication::processEvents();
    QImage picture = picture_memory::take({1000, 700}, QImage::Format_RGB32);
    EXPECT_LT(faultsOfDrawing(picture), 50);
}

} // namespace
