#include "support/ui_kept_picture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

// A rounded box stroked on its edge and a text, the costly kind of part a list repeats.
void paintPart(QPainter &painter, const QRectF &rect, const QColor &colour)
{
    QPainterPath box;
    box.addRoundedRect(rect, 4, 4);
    painter.fillPath(box, QColor(40, 90, 200, 60));
    painter.setPen(QPen(colour, 1));
    painter.drawPath(box);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("Online 5s"));
}

QImage canvas()
{
    QImage image(QSize(200, 120), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    return image;
}

// The largest difference of a colour channel between two pictures of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

TEST(UiKeptPicture, PaintsThePixelsADirectPaintWouldAtAnyOffsetAndPaintsEachLookOnce)
{
    int painted = 0;
    const auto keep = [&](QPainter &painter, const QRectF &rect, const QString &look, const QColor &colour) {
        paintKeptPicture(painter, rect, look, [&](QPainter &picture) {
            ++painted;
            paintPart(picture, rect, colour);
        });
    };
    // Within the pixel, translated as a list's row is, and on the line a stroke spills over.
    for (const QPointF origin : {QPointF(10, 10), QPointF(10.5, 20.25), QPointF(0.75, 0.4)}) {
        QImage direct = canvas(), kept = canvas();
        {
            QPainter painter(&direct);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(3, 7);
            paintPart(painter, QRectF(origin, QSizeF(120, 24)), Qt::darkGreen);
        }
        {
            QPainter painter(&kept);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(3, 7);
            keep(painter, QRectF(origin, QSizeF(120, 24)), QStringLiteral("tag"), Qt::darkGreen);
        }
        EXPECT_LE(largestDifference(direct, kept), 2) << origin.x() << "," << origin.y();
    }
    EXPECT_EQ(painted, 3);

    // The same look at the same size and offset is drawn from its picture; another look is
    // painted anew, and a scaled painter paints directly.
    QImage image = canvas();
    QPainter painter(&image);
    keep(painter, QRectF(40, 60, 120, 24), QStringLiteral("tag"), Qt::darkGreen);
    EXPECT_EQ(painted, 3);
    keep(painter, QRectF(40, 60, 120, 24), QStringLiteral("tag selected"), Qt::red);
    EXPECT_EQ(painted, 4);
    painter.scale(1.02, 1.02);
    keep(painter, QRectF(40, 60, 120, 24), QStringLiteral("tag"), Qt::darkGreen);
    keep(painter, QRectF(40, 60, 120, 24), QStringLiteral("tag"), Qt::darkGreen);
    EXPECT_EQ(painted, 6);
}

TEST(UiKeptPicture, LandsOnTheDevicePixelsOfAFractionalPixelRatio)
{
    for (const double ratio : {1.25, 1.5}) {
        for (const QPointF origin : {QPointF(13, 13), QPointF(10.5, 20.25), QPointF(0.75, 0.4)}) {
            QImage direct = canvas(), kept = canvas();
            direct.setDevicePixelRatio(ratio);
            kept.setDevicePixelRatio(ratio);
            const QRectF rect(origin, QSizeF(90, 24));
            const QString look = QStringLiteral("tag at %1").arg(ratio);
            for (QImage *image : {&direct, &kept}) {
                QPainter painter(image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(3, 7);
                if (image == &direct)
                    paintPart(painter, rect, Qt::darkGreen);
                else
                    paintKeptPicture(painter, rect, look,
                                     [&](QPainter &picture) { paintPart(picture, rect, Qt::darkGreen); });
            }
            EXPECT_LE(largestDifference(direct, kept), 2)
                << ratio << " at " << origin.x() << "," << origin.y();
        }
    }
}
