/*
 * Maps font settings to family names and registers the bundled fonts. The names built here must
 * match those inside the font files, or Qt will not find the face.
 */
#include "theme/ui_font_face.h"

#include <QDir>
#include <QFontDatabase>
#include <cstdlib>

namespace {

constexpr UiFontFace kDefaults{};
// The weights cut at the default width, lightest first.
constexpr int kPlainWeights[] = {400, 500, 700};

} // namespace

QString UiFontFace::family() const
{
    QString name = QStringLiteral("RobotoFlex %1 %2").arg(wght).arg(wdth);
    if (xtra != kDefaults.xtra)
        name += QStringLiteral(" XTRA%1").arg(xtra);
    if (ytde != kDefaults.ytde)
        name += QStringLiteral(" YTDE%1").arg(ytde);
    return name;
}

QString UiFontFace::fallbackFamily() const
{
    int nearest = kPlainWeights[0];
    for (const int weight : kPlainWeights) {
        // Because the weights ascend, `<=` lets the heavier one win a tie: 450 gives 500, and 600
        // gives 700.
        if (std::abs(weight - wght) <= std::abs(nearest - wght))
            nearest = weight;
    }
    return UiFontFace{.wght = nearest}.family();
}

void loadUiKitFonts()
{
    // A static initialiser runs once, even with several callers. Qt needs the application object
    // to exist before fonts are added.
    static const bool loaded = [] {
        const QDir faces(QStringLiteral(":/ui_kit/fonts/roboto_flex"));
        for (const QString &file : faces.entryList({QStringLiteral("*.woff2")}))
            QFontDatabase::addApplicationFont(faces.filePath(file));
        QFontDatabase::addApplicationFont(QStringLiteral(":/ui_kit/fonts/remixicon/remixicon.ttf"));
        return true;
    }();
    Q_UNUSED(loaded);
}

QString uiIconFontFamily()
{
    return QStringLiteral("remixicon");
}
