/*
 * Registers the splash's font files with Qt and builds the fonts that refer to them by family
 * name. Call loadSplashFonts before showing text in these fonts, since Qt substitutes another face
 * for a family it does not know.
 */
#include "screens/common/widgets/splash_fonts.h"

#include "theme/ui_font_face.h"

#include <QDir>
#include <QFontDatabase>

namespace {

QFont face(const QString &family, double pixelSize, double letterSpacing = 0)
{
    // The family name alone picks the style; no weight or slant is set on the font.
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

void loadSplashFonts()
{
    // A static local is initialised once, so later calls return without registering the files
    // again.
    static const bool loaded = [] {
        loadUiKitFonts();
        const QDir faces(QStringLiteral(":/fonts/roboto_flex_title"));
        for (const QString &file : faces.entryList({QStringLiteral("*.woff2")}))
            QFontDatabase::addApplicationFont(faces.filePath(file));
        return true;
    }();
    Q_UNUSED(loaded);
}

QFont splashMakerFont()
{
    return face(QStringLiteral("RobotoFlex 900 130 SLNT-10"), 46, 1);
}

QFont splashProductFont()
{
    return face(QStringLiteral("RobotoFlex 800 130"), 30, 4);
}

QFont splashSubtitleFont()
{
    return face(QStringLiteral("RobotoFlex 200 100"), 20, 2.3);
}

QFont splashFooterFont()
{
    return face(UiFontFace{}.family(), 12);
}
