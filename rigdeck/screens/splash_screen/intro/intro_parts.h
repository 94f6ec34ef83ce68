#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <chrono>

class QPainter;

// The three texts of the intro, each timed from its own appearance and drawn on the 16 × 9
// stage whose unit is k. They are set in the kit's fonts; the crawl's paragraph is ours.

// The opening line: teal with a glow, fitted into the stage less 4 k on each side; after 1 s
// it fades in over 1 s (ease out), from 8 s it fades out over 1 s (ease in), and it has played
// at 9 s.
class IntroLine {
public:
    static constexpr std::chrono::milliseconds duration{9000};

    // The line's two lines.
    static QString text();
    static double opacity(std::chrono::milliseconds shown);
    void paint(QPainter &painter, const QRectF &stage, std::chrono::milliseconds shown);

private:
    QImage _image; // the glowing line at its own size
};

// The title, the maker's name over the product's in yellow, fitted to the stage: it shrinks
// to nothing over 20 s (exponential ease out) and fades out between 8 s and 12 s.
class IntroTitle {
public:
    static double scale(std::chrono::milliseconds shown);
    static double opacity(std::chrono::milliseconds shown);
    void paint(QPainter &painter, const QRectF &stage, std::chrono::milliseconds shown);

private:
    QImage _image;
};

// The crawl: a heading and a justified paragraph in golden yellow, 640 wide, squeezed to 70 %
// of its height, fitted to a box 16 k / 1.7 wide and 9 k high that is tilted back in perspective
// and lifted by 9 k / 5. From 3 s after it shows it travels from 2.4 × 9 k below its place to
// 2 × 9 k above it in 82 s, and then it has played. It is invisible above 10 % of the box and
// fully visible below 15 %.
class IntroCrawl {
public:
    static constexpr std::chrono::milliseconds delay{3000};
    static constexpr std::chrono::milliseconds travel{82000};
    static constexpr std::chrono::milliseconds duration = delay + travel;
    static constexpr double columnWidth = 640;
    // How far the crawl leans back, in radians.
    static constexpr double tilt = 0.65;

    // The heading's two lines in `year`, counting the years since 1977.
    static QString heading(int year);

    // The crawl's offset from its place in the box, in pixels (positive downwards).
    static double offset(std::chrono::milliseconds shown, double unit);
    // The box on the stage, before the tilt.
    static QRectF box(const QRectF &stage);
    // The box's perspective: leaning back about its bottom edge, the perspective entry
    // 3 / (−16 k).
    static QTransform perspective(const QRectF &stage);

    void paint(QPainter &painter, const QRectF &stage, std::chrono::milliseconds shown);

private:
    // The heading and the paragraph laid out 640 wide, scaled to `width`, squeezed.
    static QImage column(double width);

    QImage _column;
};
