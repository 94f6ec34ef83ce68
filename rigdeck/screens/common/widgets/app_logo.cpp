/*
 * Draws a two-word logo, with artwork behind and in front of it in one season, into a cached image
 * that painting only copies. The size hint, the cached picture and the click area all follow the
 * season and the theme's scale, so a theme change drops the image and asks the layout for a new
 * size. The pointer handlers rely on the front image's rectangle being empty outside that season.
 */
#include "screens/common/widgets/app_logo.h"

#include "app_infrastructure/seasonal_theme.h"
#include "screens/common/widgets/splash_fonts.h"
#include "screens/common/window/splash_screen_hooks.h"
#include "theme/ui_color_set.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString maker = QStringLiteral("QUANTREL");
const QString product = QStringLiteral("RIGDECK");
constexpr int artHeight = 50;

QFont wordFont(QFont font, double scale)
{
    font.setPixelSize(qRound(AppLogo::fontSize * scale));
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.1 * scale);
    return font;
}

const QPixmap &art(const QString &name)
{
    // Each image is loaded and scaled once and shared by all logos. A map keeps its elements in
    // place when others are added, so the returned references stay valid.
    static std::map<QString, QPixmap> images;
    auto &image = images[name];
    if (image.isNull())
        image =
            QPixmap(QStringLiteral(":/images/") + name).scaledToHeight(artHeight, Qt::SmoothTransformation);
    return image;
}

} // namespace

AppLogo::AppLogo(QWidget *parent) : UiThemedWidget(parent)
{
    loadSplashFonts();
    // Without tracking, moves would arrive only while a button is held, and the cursor would not
    // change on hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool AppLogo::seasonal() const
{
    return SeasonalTheme::activeEgg().value() == UiEggEnum::starWars;
}

QFont AppLogo::makerFont() const
{
    return wordFont(splashMakerFont(), scale());
}

QFont AppLogo::productFont() const
{
    return wordFont(splashProductFont(), scale());
}

double AppLogo::scale() const
{
    return hasTheme() ? theme()->size().scale() : 1.0;
}

double AppLogo::gap() const
{
    return hasTheme() ? theme()->size().u2() : 5;
}

double AppLogo::wordsWidth() const
{
    return QFontMetricsF(makerFont()).horizontalAdvance(maker) + gap() +
           QFontMetricsF(productFont()).horizontalAdvance(product);
}

QSize AppLogo::sizeHint() const
{
    // A line height of 1: the words take their font size; the seasonal art is wider and taller.
    const QSize words(qCeil(wordsWidth()), qCeil(fontSize * scale()));
    // The larger width and the larger height are taken separately, so neither the words nor the
    // back image is cut.
    return seasonal() ? words.expandedTo(art(QStringLiteral("sw_logo_back.png")).size()) : words;
}

QRect AppLogo::frontImageRect() const
{
    if (!seasonal())
        return {};
    const QPixmap &front = art(QStringLiteral("sw_logo_front.png"));
    return QRect(QPoint((width() - front.width()) / 2, (height() - front.height()) / 2), front.size());
}

void AppLogo::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    // Drawn once for a size, scale and season: the snow falling behind the header repaints the
    // logo many times a second, and its words are shaped and filled as paths.
    const Picture key{size(), devicePixelRatioF(), seasonal()};
    // The colours are not part of the key; a theme that changes only them is caught by the null
    // image that themeChanged leaves.
    if (key != _pictureKey || _picture.isNull()) {
        // The image is allocated in device pixels: a logo of 200 by 50 at ratio 2 gets 400 by 100.
        // Setting the ratio on it lets paintLogo keep working in widget coordinates.
        _picture = QImage((QSizeF(key.size) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        _picture.setDevicePixelRatio(key.ratio);
        _picture.fill(Qt::transparent);
        QPainter painter(&_picture);
        paintLogo(painter);
        _pictureKey = key;
    }
    QPainter(this).drawImage(QPoint(0, 0), _picture);
}

void AppLogo::paintLogo(QPainter &painter) const
{
    const auto &scheme = theme()->colorScheme();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    if (seasonal()) {
        const QPixmap &back = art(QStringLiteral("sw_logo_back.png"));
        painter.setOpacity(0.75);
        painter.drawPixmap((width() - back.width()) / 2, (height() - back.height()) / 2, back);
        painter.setOpacity(1);
    }
    const QFont makerWord = makerFont();
    const QFontMetricsF metrics(makerWord);
    const double size = fontSize * scale();
    // Centres the font's line in the widget whatever its height: with a height of 50, a size of
    // 22, an ascent of 20 and a font height of 26 this is 14 + 20 - 2 = 32. Both words share this
    // baseline.
    const double baseline = (height() - size) / 2 + metrics.ascent() - (metrics.height() - size) / 2;
    const double left = (width() - wordsWidth()) / 2;
    QPainterPath word;
    word.addText(left, baseline, makerWord, maker);
    const QRectF box = word.boundingRect();
    const QColor accent = scheme.accent().main;
    // The gradient runs past the bottom of the letters: for a box 16 high it is about 26.2 long,
    // the accent holds for the first 10.2, and the letters end about 36% into the blend, never
    // reaching its last colour.
    QLinearGradient fill(0, box.top(), 0, box.top() + box.height() / (1.1631 - 0.4521) * 1.1631);
    fill.setColorAt(0.4521 / 1.1631, accent);
    fill.setColorAt(1, lerpColor(accent, scheme.text().primary(), 0.7));
    fill.setColorAt(0, accent);
    painter.fillPath(word, fill);
    painter.setFont(productFont());
    painter.setPen(scheme.text().primary());
    // The same advance and gap as in wordsWidth, so the two words together stay centred.
    painter.drawText(QPointF(left + metrics.horizontalAdvance(maker) + gap(), baseline), product);
    if (seasonal())
        painter.drawPixmap(frontImageRect().topLeft(), art(QStringLiteral("sw_logo_front.png")));
}

void AppLogo::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(frontImageRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
    UiThemedWidget::mouseMoveEvent(event);
}

void AppLogo::mouseReleaseEvent(QMouseEvent *event)
{
    // Outside the season the rectangle is empty and contains no point, so the release goes on to
    // the base class.
    if (event->button() == Qt::LeftButton && frontImageRect().contains(event->position().toPoint())) {
        SplashScreenHooks::showSplashScreen();
        event->accept();
        return;
    }
    UiThemedWidget::mouseReleaseEvent(event);
}

void AppLogo::themeChanged()
{
    // The season and the scale come with a new theme; both change the logo's size.
    UiThemedWidget::themeChanged();
    _picture = QImage();
    // The size policy is fixed, so the logo takes its new size only once the layout asks for the
    // size hint again.
    updateGeometry();
    update();
}
