/*
 * Draws the opening line, the title and the crawl, each from the time since it appeared. Static
 * functions turn that time into an opacity, a scale or an offset, and the paint methods apply it
 * to text rendered into an image. The line and the title are rendered on their first visible frame
 * at a fixed size and scaled to the stage afterwards, so a resize needs no new text. The crawl is
 * laid out for the width of its box, drawn into a masked layer and then tilted.
 */
#include "screens/splash_screen/intro/intro_parts.h"

#include "screens/common/widgets/splash_fonts.h"
#include "theme/ui_font_face.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <cmath>

using std::chrono::milliseconds;

namespace {

const QColor teal(0x4B, 0xD5, 0xEE);
const QColor yellow(0xF5, 0xC5, 0x18);
const QColor golden(0xE8, 0xB9, 0x2B);

double seconds(milliseconds duration)
{
    return duration.count() / 1000.0;
}

// The progress of `t` through [begin, end] seconds, clamped to [0, 1].
double progress(double t, double begin, double end)
{
    // `end` must be greater than `begin`; 10 s in [8, 12] gives 2 / 4 = 0.5.
    return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
}

QFont face(int weight, int width, double pixelSize)
{
    // Loaded before the family is looked up, so callers need no set-up of their own.
    loadSplashFonts();
    QFont font(UiFontFace{.wght = weight, .wdth = width}.family());
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// `image` scaled to fit `area` (both ways) and centred there, then scaled by `factor` about
// the centre.
QRectF fitted(const QImage &image, const QRectF &area, double factor = 1)
{
    // The smaller ratio wins, which keeps the proportions: a 400 × 100 image in an 800 × 100 area
    // gets min(2, 1) = 1. The image must not be empty.
    const double scale = std::min(area.width() / image.width(), area.height() / image.height()) * factor;
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without the fill stray data would show around the
    // text.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

double IntroLine::opacity(milliseconds shown)
{
    const double t = seconds(shown);
    // Both branches give 1 at 8 s, so the line doesn't jump there. At 1.5 s and at 8.5 s the
    // opacity is 0.875.
    if (t < 8)
        return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress(t, 1, 2));
    return 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(progress(t, 8, 9));
}

QString IntroLine::text()
{
    return QStringLiteral("A long time ago in a galaxy far,\nfar away....");
}

void IntroLine::paint(QPainter &painter, const QRectF &stage, milliseconds shown)
{
    const double visible = opacity(shown);
    if (visible <= 0)
        return;
    if (_image.isNull()) {
        const QString text = IntroLine::text();
        const QFont font = face(400, 100, 72);
        const QFontMetricsF metrics(font);
        // The margin has to hold the halo, whose widest pen, 12, reaches 6 pixels beyond the
        // outline.
        const double glow = 14;
        const QStringList lines = text.split(QLatin1Char('\n'));
        double width = 0;
        for (const QString &line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        _image =
            transparentImage(QSizeF(width + 2 * glow, lines.size() * metrics.height() + 2 * glow).toSize());
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // addText places the baseline, hence the ascent added to the top of each line.
        for (int i = 0; i < lines.size(); ++i)
            path.addText(glow, glow + metrics.ascent() + i * metrics.height(), font, lines[i]);
        QPainter image(&_image);
        image.setRenderHint(QPainter::Antialiasing);
        // The glow: the line's outline widened in fainter and fainter strokes.
        QColor halo = teal;
        // The strokes lie over one another and add up towards the letters: about 0.08 alpha from 6
        // to 4 pixels out, 0.19 from 4 to 2, and 0.35 within 2.
        for (const auto &[width, alpha] : {std::pair{12.0, 0.08}, {8.0, 0.12}, {4.0, 0.2}}) {
            halo.setAlphaF(static_cast<float>(alpha));
            image.strokePath(path, QPen(halo, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        image.fillPath(path, teal);
    }
    const double unit = stage.width() / 16;
    painter.save();
    painter.setOpacity(visible);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // On a 1600 × 900 stage the unit is 100 and the area left for the line is 800 × 100.
    painter.drawImage(fitted(_image, stage.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit)), _image);
    painter.restore();
}

double IntroTitle::scale(milliseconds shown)
{
    // The shrinking is fastest at the start: about half size is left after 2 s and about a
    // sixteenth at 8 s, when the fade begins.
    return 1 - QEasingCurve(QEasingCurve::OutExpo).valueForProgress(progress(seconds(shown), 0, 20));
}

double IntroTitle::opacity(milliseconds shown)
{
    // Linear, unlike the opening line's fades: 0.5 at 10 s.
    return 1 - progress(seconds(shown), 8, 12);
}

void IntroTitle::paint(QPainter &painter, const QRectF &stage, milliseconds shown)
{
    const double visible = opacity(shown);
    const double factor = scale(shown);
    // From 12 s on the opacity is 0, so the title costs nothing for the rest of the crawl.
    if (visible <= 0 || factor <= 0)
        return;
    if (_image.isNull()) {
        // Base size 210, the maker's line at 166, both lines 0.75 of their size high.
        const QFont maker = face(800, 130, 166);
        const QFont product = face(800, 130, 210);
        const QString makerText = QStringLiteral("quantrel");
        const QString productText = QStringLiteral("rigdeck");
        const double width = std::max(QFontMetricsF(maker).horizontalAdvance(makerText),
                                      QFontMetricsF(product).horizontalAdvance(productText));
        const double makerLine = 0.75 * 166;
        const double productLine = 0.75 * 210;
        // The baselines sit at 124.5 and 282; the extra 52.5 below the second leaves room for the
        // descenders.
        _image = transparentImage(QSizeF(width, makerLine + productLine + 0.25 * 210).toSize());
        QPainterPath path;
        path.addText((width - QFontMetricsF(maker).horizontalAdvance(makerText)) / 2, makerLine, maker,
                     makerText);
        path.addText((width - QFontMetricsF(product).horizontalAdvance(productText)) / 2,
                     makerLine + productLine, product, productText);
        QPainter image(&_image);
        image.setRenderHint(QPainter::Antialiasing);
        path.setFillRule(Qt::WindingFill); // glyphs that overlap stay filled
        image.fillPath(path, yellow);
    }
    painter.save();
    painter.setOpacity(visible);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitted(_image, stage, factor), _image);
    painter.restore();
}

double IntroCrawl::offset(milliseconds shown, double unit)
{
    const double from = 2.4 * 9 * unit;
    const double to = -2 * 9 * unit;
    // Linear, so the text moves at a steady speed. With a unit of 100 it goes from 2160 to -1800
    // and stands at 180 after 44 s, halfway through the 82 s of travel.
    return from + (to - from) * progress(seconds(shown), seconds(delay), seconds(duration));
}

QRectF IntroCrawl::box(const QRectF &stage)
{
    const double unit = stage.width() / 16;
    const QSizeF size(16 * unit / 1.7, 9 * unit);
    // With a unit of 100 the box is about 941 × 900 and reaches from 180 above the stage's top to
    // 720 below it. The caller's clip cuts off what lies outside the stage.
    return QRectF(stage.center() - QPointF(size.width() / 2, size.height() / 2 + 9 * unit / 5), size);
}

QTransform IntroCrawl::perspective(const QRectF &stage)
{
    const double unit = stage.width() / 16;
    const QRectF area = box(stage);
    const QPointF pivot(area.center().x(), area.bottom());
    // The bottom edge stays where it is; everything above it leans back and recedes.
    const QTransform lean(1, 0, 0, 0, std::cos(tilt), -3 / (16 * unit) * std::sin(tilt), 0, 0, 1);
    // Qt applies the leftmost matrix first: the pivot moves to the origin, the lean acts there,
    // and the pivot moves back. In another order the bottom edge would not stay in place. At the
    // top edge, 9 units up, the divisor is 1 + 27 / 16 × sin(0.65), about 2.02, so that edge
    // shrinks to about half its width.
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * lean *
           QTransform::fromTranslate(pivot.x(), pivot.y());
}

void IntroCrawl::paint(QPainter &painter, const QRectF &stage, milliseconds shown)
{
    const double unit = stage.width() / 16;
    const QRectF box = IntroCrawl::box(stage);
    if (_column.isNull() || _column.width() != static_cast<int>(box.width()))
        _column = column(box.width());
    QImage layer = transparentImage(box.size().toSize());
    {
        QPainter inside(&layer);
        inside.drawImage(QPointF(0, offset(shown, unit)), _column);
        QLinearGradient mask(0, 0, 0, box.height());
        mask.setColorAt(0.10, Qt::transparent);
        mask.setColorAt(0.15, Qt::black);
        // Keeps the text only as far as the mask is opaque. In a box 900 high it is gone above 90,
        // half visible at 112.5 and whole from 135. Masking before the tilt makes the fade lean
        // with the text.
        inside.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        inside.fillRect(layer.rect(), mask);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // `true` combines the tilt with the painter's transform instead of replacing it.
    painter.setTransform(perspective(stage), true);
    painter.drawImage(box.topLeft(), layer);
    painter.restore();
}

QString IntroCrawl::heading(int year)
{
    return QStringLiteral("STAR WARS\n%1 ANNIVERSARY").arg(year - 1977);
}

QImage IntroCrawl::column(double width)
{
    QFont font = face(700, 100, 48);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -2);
    font.setWordSpacing(-4);
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    // The layout width is fixed, so the lines break at the same words on every stage; only the
    // painter's scale changes.
    document.setTextWidth(columnWidth);
    QString title = heading(QDate::currentDate().year()).toHtmlEscaped();
    // Done after the escaping, which would otherwise turn the tag into visible text.
    title.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    document.setHtml(
        QStringLiteral(
            "<p align=center>%1<br></p>"
            "<p align=justify>The farm is quiet, but it is never still. Thousands of rigs hum in the dark, "
            "their fans turning, their boards warm, their shares climbing block after block.</p>"
            "<p align=justify>From a single window one operator keeps watch over them all: every address "
            "scanned, every pool in its place, every firmware accounted for, every fault reported by "
            "name and by address.</p>"
            "<p align=justify>Tonight a new batch arrives on the network. The scan begins, the fleet "
            "answers, and the hashrate rises once more toward the next block…</p>")
            .arg(title));
    // Fitted to the width, squeezed to 70 % of the height.
    const double scale = width / columnWidth;
    QImage image = transparentImage(QSizeF(width, document.size().height() * scale * 0.7).toSize());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter, not a finished image, draws the glyphs at their final size. For a width
    // of 960 the factors are 1.5 across and 1.05 down.
    painter.scale(scale, scale * 0.7);
    QAbstractTextDocumentLayout::PaintContext context;
    // The HTML sets no colour, so the layout takes the text colour from this palette.
    context.palette.setColor(QPalette::Text, golden);
    document.documentLayout()->draw(&painter, context);
    return image;
}
