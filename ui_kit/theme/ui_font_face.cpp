#include "theme/ui_font_face.h"

#include <QDir>
#include <QFontDatabase>

namespace {

constexpr UiFontFace kDefaults{};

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

void loadUiKitFonts()
{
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
