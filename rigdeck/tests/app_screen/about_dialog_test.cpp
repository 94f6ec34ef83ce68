/*
 * Checks the content of the about dialog: its layout at two theme scales and its build text in
 * every supported language. The expected positions are computed from the theme's own unit, so they
 * follow the scale as the dialog should.
 */
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_screen/app_about_dialog.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/text/ui_text.h"

#include <QLabel>
#include <gmock/gmock.h>

TEST(AboutDialogTest, InsetsAndTheIconFollowTheThemesScale)
{
    for (const double scale : {1.0, 0.75}) {
        const UiThemePtr theme = UiTheme::dark(scale);
        const double u2 = theme->size().u2();
        QWidget dialog;
        new UiThemeProvider(&dialog, theme);
        auto *content = new AppAboutDialogContent(&dialog);
        // The dialog has no layout here, so the content is given the same size by hand.
        dialog.resize(qRound(92 * u2), qRound(52 * u2));
        content->resize(dialog.size());
        dialog.show();
        const auto *icon = content->findChild<QLabel *>(QStringLiteral("app-icon"));
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->size(), QSize(qRound(18 * u2), qRound(18 * u2))) << scale;
        EXPECT_FALSE(icon->pixmap().isNull()) << "the application icon is drawn";
        const auto *copyright = content->findChild<UiText *>(QStringLiteral("copyright"));
        ASSERT_TRUE(copyright);
        EXPECT_EQ(copyright->x(), qRound(6 * u2)) << scale;
        // QRect::bottom() is the last row inside the label, hence the extra 1: a label ending in
        // row 96 of a content 100 high leaves 100 - 96 - 1 = 3 rows below it.
        EXPECT_EQ(content->height() - copyright->geometry().bottom() - 1, qRound(3 * u2)) << scale;
    }
}

TEST(AboutDialogTest, TheBuildDateCarriesItsYearInEveryLanguage)
{
    for (const QString &language : Translator::supportedLanguages()) {
        Translator::instance().setLanguage(language);
        EXPECT_THAT(AppAboutDialogContent::buildText().toStdString(), testing::HasSubstr("2025"))
            << language.toStdString();
    }
    // The translator is shared by the whole process, so later tests need English back.
    Translator::instance().setLanguage(QStringLiteral("en"));
}
