#include "translucent_window.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A translucent window that paints a faint shadow all over and an opaque rounded box on it,
// as a popover does.
class BoxWindow : public QWidget {
public:
    BoxWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(80, 60);
    }

    QRect box{10, 10, 40, 30};

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0, 0, 0, 25));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(box), 6, 6);
        painter.fillPath(rounded, QColor(250, 250, 250));
    }
};

TEST(TranslucentWindowTest, WithoutACompositorTheWindowIsCutToItsOpaqueBox)
{
    BoxWindow window;
    fitTranslucentWindow(&window, false);
    QRegion shape = window.mask();
    EXPECT_EQ(shape.boundingRect(), window.box);
    EXPECT_TRUE(shape.contains(QPoint(30, 25)));
    EXPECT_TRUE(shape.contains(QPoint(10, 25))) << "straight edges are kept whole";
    EXPECT_FALSE(shape.contains(QPoint(10, 10))) << "a rounded corner is cut off";
    EXPECT_FALSE(shape.contains(QPoint(5, 5))) << "the shadow, which would show black, is cut off";

    // A box moved within the window takes its shape along, though the old one masked the window.
    window.box = QRect(30, 20, 40, 30);
    fitTranslucentWindow(&window, false);
    EXPECT_EQ(window.mask().boundingRect(), window.box);

    // Where something composites, the window shows whole, shadow included.
    fitTranslucentWindow(&window, true);
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST(TranslucentWindowTest, AScreenWithoutAnXConnectionCountsAsComposited)
{
    EXPECT_TRUE(isCompositingScreen());
}

} // namespace
