// Draws the window application's images: make_shell_images ASSETS_FOLDER (the images go to its
// "images" folder, the application icon to "icon", the change log's picture to "change_log").
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor kAccent(0x2E, 0x90, 0xFA);
const QColor kTeal(0x2C, 0xD4, 0xC0);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void paint(QImage &image, const std::function<void(QPainter &)> &draw)
{
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw(painter);
}

// The product's mark: three stacked rack shelves in a rounded square, `side` pixels wide.
QImage icon(int side)
{
    QImage image = canvas(side, side);
    paint(image, [side](QPainter &p) {
        p.scale(side / 210.0, side / 210.0);
        QLinearGradient fill(0, 0, 210, 210);
        fill.setColorAt(0, kTeal);
        fill.setColorAt(1, kAccent);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(10, 10, 190, 190), 44, 44);
        p.setBrush(QColor(255, 255, 255, 235));
        for (int i = 0; i < 3; ++i) {
            const double top = 52 + i * 38;
            p.drawRoundedRect(QRectF(48, top, 114, 24), 6, 6);
            p.setBrush(kAccent.darker(130));
            p.drawEllipse(QPointF(142, top + 12), 5, 5);
            p.setBrush(QColor(255, 255, 255, 235));
        }
    });
    return image;
}

// A large light mark on black: drawn lightening over the dark splash, its black disappears.
QImage logo()
{
    QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    paint(image, [](QPainter &p) {
        const QPointF c(400, 400);
        QRadialGradient glow(c, 380);
        glow.setColorAt(0, QColor(0x1B, 0x3A, 0x5C));
        glow.setColorAt(0.6, QColor(0x10, 0x22, 0x36));
        glow.setColorAt(1, Qt::black);
        p.fillRect(QRectF(0, 0, 800, 800), glow);
        QPainterPath hexagon;
        for (int i = 0; i < 6; ++i) {
            const double a = qDegreesToRadians(60.0 * i - 90);
            const QPointF corner = c + QPointF(std::cos(a), std::sin(a)) * 250;
            i == 0 ? hexagon.moveTo(corner) : hexagon.lineTo(corner);
        }
        hexagon.closeSubpath();
        QLinearGradient edge(150, 150, 650, 650);
        edge.setColorAt(0, kTeal);
        edge.setColorAt(1, kAccent);
        p.setPen(QPen(QBrush(edge), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hexagon);
        p.setPen(QPen(QColor(0x5F, 0x8F, 0xC8, 160), 6));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(290, 330 + i * 70), QPointF(510, 330 + i * 70));
    });
    return image;
}

QImage gradient()
{
    // A glow rising from the bottom centre that fades out before the image's other edges.
    QImage image = canvas(1600, 900);
    paint(image, [](QPainter &p) {
        QRadialGradient glow(QPointF(800, 900), 880);
        glow.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 120));
        glow.setColorAt(0.5, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 40));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, 1600, 900), glow);
    });
    return image;
}

// A ring of arcs; each variant breaks it at other places.
QImage stroke(int seed, int arcs, double width)
{
    QImage image = canvas(800, 800);
    paint(image, [&](QPainter &p) {
        QRandomGenerator random(static_cast<quint32>(seed));
        const QRectF ring(40, 40, 720, 720);
        for (int i = 0; i < arcs; ++i) {
            const int start = random.bounded(360 * 16);
            const int span = 20 * 16 + random.bounded(70 * 16);
            const int alpha = 40 + random.bounded(120);
            p.setPen(QPen(QColor(0x7F, 0xB6, 0xF5, alpha), width, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(ring, start, span);
        }
    });
    return image;
}

// One dot of the background texture, made for drawing 2.5 times smaller: an 8 px grid of dots.
QImage dots()
{
    QImage image = canvas(20, 20);
    paint(image, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(3.75, 3.75), 2.0, 2.0);
    });
    return image;
}

QImage toy(QColor color)
{
    QImage image = canvas(80, 80);
    paint(image, [&](QPainter &p) {
        p.setPen(QPen(QColor(0xD8, 0xC2, 0x7A), 3));
        p.drawLine(QPointF(40, 0), QPointF(40, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD8, 0xC2, 0x7A));
        p.drawRoundedRect(QRectF(32, 12, 16, 10), 3, 3);
        QRadialGradient ball(QPointF(32, 40), 34);
        ball.setColorAt(0, color.lighter(170));
        ball.setColorAt(1, color);
        p.setBrush(ball);
        p.drawEllipse(QPointF(40, 50), 27, 27);
    });
    return image;
}

// A cobweb spun from the bottom right corner.
QImage web()
{
    QImage image = canvas(2500, 1700);
    paint(image, [](QPainter &p) {
        const QPointF corner(2500, 1700);
        p.setPen(QPen(QColor(255, 255, 255, 200), 3));
        constexpr int spokes = 9;
        for (int i = 0; i <= spokes; ++i) {
            const double a = qDegreesToRadians(180 + 90.0 * i / spokes);
            p.drawLine(corner, corner + QPointF(std::cos(a), std::sin(a)) * 2600);
        }
        for (int ring = 1; ring <= 12; ++ring) {
            QPainterPath path;
            const double r = ring * 190.0;
            for (int i = 0; i <= spokes; ++i) {
                const double a = qDegreesToRadians(180 + 90.0 * i / spokes);
                const QPointF point = corner + QPointF(std::cos(a), std::sin(a)) * r;
                if (i == 0) {
                    path.moveTo(point);
                } else {
                    const double mid = qDegreesToRadians(180 + 90.0 * (i - 0.5) / spokes);
                    path.quadTo(corner + QPointF(std::cos(mid), std::sin(mid)) * (r * 0.93), point);
                }
            }
            p.drawPath(path);
        }
    });
    return image;
}

// The app screen's cobweb, spun from the top left corner and torn a little at its edge.
QImage cornerWeb()
{
    QImage image = canvas(1000, 640);
    paint(image, [](QPainter &p) {
        const QPointF corner(0, 0);
        p.setPen(QPen(QColor(255, 255, 255, 220), 2.5));
        constexpr int spokes = 8;
        const auto along = [&](double step, double length) {
            const double a = qDegreesToRadians(4 + 82.0 * step / spokes);
            return corner + QPointF(std::cos(a), std::sin(a) * 0.9) * length;
        };
        for (int i = 0; i <= spokes; ++i)
            p.drawLine(corner, along(i, 1200));
        for (int ring = 1; ring <= 9; ++ring) {
            QPainterPath path;
            const double r = ring * 78.0 + (ring % 2) * 9;
            const int last = ring > 6 ? spokes - 2 : spokes; // the outer threads are broken
            for (int i = 0; i <= last; ++i) {
                const QPointF point = along(i, r * (1 + 0.04 * ((i + ring) % 3)));
                if (i == 0)
                    path.moveTo(point);
                else
                    path.quadTo(along(i - 0.5, r * 0.9), point);
            }
            p.drawPath(path);
        }
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        p.drawLine(along(spokes - 2, 560), along(spokes - 1, 640)); // a loose thread
    });
    return image;
}

// The band behind a dialog's title: a pale glow in the top-left corner over a grid of dots, both
// fading out before the band's other edges, light enough for any theme under it.
QImage dialogHeader()
{
    const QSizeF size(640, 200);
    QImage image = canvas(int(size.width()), int(size.height()));
    paint(image, [&](QPainter &p) {
        QRadialGradient glow(QPointF(0, 0), 420);
        glow.setColorAt(0, QColor(255, 255, 255, 26));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(QPointF(), size), glow);
        p.setPen(Qt::NoPen);
        const double reach = std::hypot(size.width() * 0.8, size.height());
        for (double y = 6; y < size.height(); y += 12)
            for (double x = 6; x < size.width(); x += 12) {
                const double fade = 1 - std::min(1.0, std::hypot(x * 0.8, y) / reach);
                p.setBrush(QColor(255, 255, 255, int(48 * fade * fade)));
                p.drawEllipse(QPointF(x, y), 1, 1);
            }
        // Nothing reaches the band's lower and right edges.
        QLinearGradient down(0, 0, 0, size.height());
        down.setColorAt(0, Qt::black);
        down.setColorAt(1, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(QRectF(QPointF(), size), down);
        QLinearGradient across(0, 0, size.width(), 0);
        across.setColorAt(0.6, Qt::black);
        across.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(QPointF(), size), across);
    });
    return image;
}

// The header's artwork, drawn over the whole window scaled to its height and aligned right: a
// faint mesh of linked devices that gathers in the top right corner, behind the header's buttons,
// and fades out downwards and to the left. Its slate blue reads on light and dark pages alike.
QImage appHeader()
{
    const QSizeF size(1600, 832);
    QImage image = canvas(int(size.width()), int(size.height()));
    paint(image, [&](QPainter &p) {
        const QColor slate(0x6F, 0x8F, 0xB8);
        QRandomGenerator random(7);
        std::vector<QPointF> nodes;
        for (int i = 0; i < 70; ++i) {
            // Denser towards the corner: squared draws pull the points to it.
            const double fromRight = std::pow(random.generateDouble(), 1.6) * 900;
            const double fromTop = 8 + std::pow(random.generateDouble(), 1.3) * 170;
            nodes.emplace_back(size.width() - fromRight, fromTop);
        }
        const auto fade = [&](QPointF at) {
            const double across = std::clamp((at.x() - (size.width() - 900)) / 900, 0.0, 1.0);
            const double down = 1 - std::clamp(at.y() / 190, 0.0, 1.0);
            return across * down;
        };
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = i + 1; j < nodes.size(); ++j) {
                const QLineF link(nodes[i], nodes[j]);
                if (link.length() > 110)
                    continue;
                QColor line = slate;
                line.setAlphaF(0.28 * std::min(fade(nodes[i]), fade(nodes[j])));
                p.setPen(QPen(line, 1.2));
                p.drawLine(link);
            }
        p.setPen(Qt::NoPen);
        for (const QPointF &node : nodes) {
            QColor dot = slate;
            dot.setAlphaF(0.5 * fade(node));
            p.setBrush(dot);
            p.drawEllipse(node, 2.2, 2.2);
        }
        QRadialGradient glow(QPointF(size.width(), 0), 360);
        glow.setColorAt(0, QColor(slate.red(), slate.green(), slate.blue(), 40));
        glow.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(QPointF(), size), glow);
    });
    return image;
}

// The logo's seasonal artwork for May 4, as wide as the logo with a margin and 50 high (drawn
// twice as large): a ring of orbits around the words, its far half behind them with a field of
// stars and its near half in front of them with a shooting star. Pale gold, light enough for
// both palettes.
const QColor kStarGold(0xF2, 0xC9, 0x6B);
const QRectF kOrbit(12, 14, 576, 72);

QImage starSeasonBack()
{
    QImage image = canvas(600, 100);
    paint(image, [](QPainter &p) {
        QRandomGenerator random(11);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 60; ++i) {
            const QPointF at(random.bounded(600.0), random.bounded(100.0));
            QColor star = i % 5 ? QColor(255, 255, 255) : kStarGold;
            star.setAlpha(60 + random.bounded(140));
            p.setBrush(star);
            p.drawEllipse(at, 1.0 + random.bounded(1.4), 1.0 + random.bounded(1.4));
        }
        QColor far = kStarGold;
        far.setAlpha(110);
        p.setPen(QPen(far, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(kOrbit, 0, 180 * 16); // the upper half lies behind the words
        p.setPen(QPen(QColor(far.red(), far.green(), far.blue(), 60), 2, Qt::DashLine, Qt::RoundCap));
        p.drawArc(kOrbit.adjusted(30, 8, -30, -8), 0, 180 * 16);
    });
    return image;
}

QImage starSeasonFront()
{
    QImage image = canvas(600, 100);
    paint(image, [](QPainter &p) {
        p.setPen(QPen(kStarGold, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(kOrbit, 180 * 16, 180 * 16); // the lower half passes in front
        // A shooting star over the first word, its trail fading behind it.
        const QPointF head(92, 12);
        QLinearGradient trail(QPointF(8, 40), head);
        trail.setColorAt(0, Qt::transparent);
        trail.setColorAt(1, kStarGold);
        p.setPen(QPen(QBrush(trail), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 40), head);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 246, 220));
        QPainterPath sparkle;
        for (int i = 0; i < 8; ++i) {
            const double a = qDegreesToRadians(45.0 * i);
            const QPointF tip = head + QPointF(std::cos(a), std::sin(a)) * (i % 2 ? 3.5 : 9.0);
            i == 0 ? sparkle.moveTo(tip) : sparkle.lineTo(tip);
        }
        sparkle.closeSubpath();
        p.drawPath(sparkle);
        p.setBrush(kStarGold);
        p.drawEllipse(QPointF(560, 80), 5, 5); // a small moon on the near side of the ring
    });
    return image;
}

} // namespace

// The update dialog's picture, 60 × 80 units: a rack of devices under a rising arrow, on the
// accent's night gradient.
QImage updateTeaser()
{
    QImage image = canvas(600, 800);
    paint(image, [](QPainter &p) {
        QLinearGradient sky(0, 0, 0, 800);
        sky.setColorAt(0, QColor(0x10, 0x1C, 0x33));
        sky.setColorAt(1, QColor(0x0B, 0x3B, 0x5E));
        p.fillRect(QRect(0, 0, 600, 800), sky);
        for (int shelf = 0; shelf < 4; ++shelf) {
            const QRectF box(110, 430 + shelf * 85, 380, 64);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1D, 0x2B, 0x45));
            p.drawRoundedRect(box, 12, 12);
            for (int led = 0; led < 5; ++led) {
                p.setBrush(led == shelf ? kTeal : kAccent);
                p.drawEllipse(QPointF(box.left() + 40 + led * 26, box.center().y()), 7, 7);
            }
            p.setBrush(QColor(0x2A, 0x3D, 0x5F));
            p.drawRoundedRect(QRectF(box.right() - 150, box.top() + 18, 120, 28), 8, 8);
        }
        QPainterPath arrow;
        arrow.moveTo(300, 110);
        arrow.lineTo(420, 250);
        arrow.lineTo(345, 250);
        arrow.lineTo(345, 370);
        arrow.lineTo(255, 370);
        arrow.lineTo(255, 250);
        arrow.lineTo(180, 250);
        arrow.closeSubpath();
        QLinearGradient glow(0, 110, 0, 370);
        glow.setColorAt(0, kTeal);
        glow.setColorAt(1, kAccent);
        p.fillPath(arrow, glow);
    });
    return image;
}

// The picture the change log shows: the task history beside a device's charts, in outline.
QImage changeLogPanels()
{
    QImage image = canvas(640, 260);
    paint(image, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1D, 0x2B, 0x45));
        p.drawRoundedRect(QRectF(0, 0, 640, 260), 16, 16);
        for (int row = 0; row < 4; ++row) {
            p.setBrush(QColor(0x2A, 0x3D, 0x5F));
            p.drawRoundedRect(QRectF(24, 24 + row * 56, 260, 44), 8, 8);
            p.setBrush(row == 2 ? QColor(0xE5, 0x48, 0x4D) : kTeal);
            p.drawRoundedRect(QRectF(36, 38 + row * 56, 180 - row * 30, 8), 4, 4);
        }
        QPainterPath line;
        line.moveTo(320, 200);
        for (int x = 0; x <= 28; ++x)
            line.lineTo(320 + x * 10, 140 - 50 * std::sin(x / 4.0));
        p.setPen(QPen(kAccent, 4));
        p.drawPath(line);
    });
    return image;
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make_shell_images ASSETS_FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char *, QImage> images[] = {
        {"icon/app_icon.png", icon(256)},
        {"images/splash_icon.png", icon(210)},
        {"images/splash_logo.png", logo()},
        {"images/splash_gradient.png", gradient()},
        {"images/splash_stroke_a.png", stroke(1, 9, 3)},
        {"images/splash_stroke_b.png", stroke(2, 7, 2)},
        {"images/splash_stroke_c.png", stroke(3, 5, 1.5)},
        {"images/dots.png", dots()},
        {"images/ny_toy_1.png", toy(QColor(0xC6, 0x28, 0x28))},
        {"images/ny_toy_2.png", toy(QColor(0x1E, 0x88, 0xE5))},
        {"images/web_splash.png", web()},
        {"images/web.png", cornerWeb()},
        {"images/dialog_header.png", dialogHeader()},
        {"images/app_header.png", appHeader()},
        {"images/sw_logo_back.png", starSeasonBack()},
        {"images/sw_logo_front.png", starSeasonFront()},
        {"images/update_dialog_teaser.png", updateTeaser()},
        {"change_log/panels.png", changeLogPanels()},
    };
    for (const auto &[name, image] : images) {
        const QString path = out.filePath(QLatin1String(name));
        if (!out.mkpath(QFileInfo(path).path()) || !image.save(path, "PNG", 9))
            return 1;
    }
    return 0;
}
