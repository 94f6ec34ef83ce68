// The update, release notes and maker dialogs over a themed window of the app screen; the
// update check against a loopback HTTPS server.

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_infrastructure/constants.h"
#include "app_infrastructure/localization/translator.h"
#include "app_services/update_checking_service/update_checking_service.h"
#include "app_services/url_opener/url_opener.h"
#include "https_fixture.h"
#include "screens/common/app_dialogs.h"
#include "screens/common/app_screen/app_screen.h"
#include "screens/common/dialogs/product_dialogs/app_markdown_view.h"
#include "screens/common/dialogs/product_dialogs/product_dialogs.h"
#include "services/miners_task_service/miners_task_service.h"
#include "services/storage_service/storage_service.h"
#include "shell_scope.h"
#include "theme/ui_theme.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/text/ui_text.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// An old language code is mapped to its present one, "iw" to "he", and others stay as they are. A
// language without a change log gets the English one, so the two texts compare equal.
TEST(ProductDialogsTest, ReleaseNotesInTheCanonicalLanguageElseEnglish)
{
    EXPECT_EQ(product_dialogs::canonicalLanguage(QStringLiteral("iw")), QStringLiteral("he"));
    EXPECT_EQ(product_dialogs::canonicalLanguage(QStringLiteral("ru")), QStringLiteral("ru"));
    const auto english = product_dialogs::readReleaseNotes(QStringLiteral("en"));
    ASSERT_TRUE(english);
    EXPECT_TRUE(english->startsWith(QStringLiteral("# Version")));
    EXPECT_TRUE(
        product_dialogs::readReleaseNotes(QStringLiteral("ru"))->startsWith(QStringLiteral("# Версия")));
    EXPECT_EQ(product_dialogs::readReleaseNotes(QStringLiteral("iw")), english) << "no Hebrew change log";
    // Each change log is of this build, the version the footer shows.
    for (const char *language : {"en", "ru", "zh"}) {
        // A missing change log becomes an empty text, which fails the check below with the
        // language named.
        const QString notes =
            product_dialogs::readReleaseNotes(QString::fromLatin1(language)).value_or(QString());
        // Only the first line counts. The space put before the version keeps a longer number from
        // passing: a heading ending in "12.0.0" does not match version 2.0.0.
        EXPECT_TRUE(
            notes.section(QLatin1Char('\n'), 0, 0).endsWith(QLatin1Char(' ') + Constants::versionString()))
            << language;
    }
}

TEST(ProductDialogsTest, MarkdownImagesComeOnlyFromTheChangeLogAssets)
{
    // A bare file name is looked up under the change log's resource folder.
    EXPECT_EQ(AppMarkdownView::imageAsset(QStringLiteral("panels.png")),
              QStringLiteral(":/change_log/panels.png"));
    // Absolute paths, steps to a parent folder, web and file addresses, other resources, a Windows
    // path and an empty name all give no asset.
    for (const char *path : {"/etc/passwd", "../images/web.png", "a/../../b.png", "https://example.com/x.png",
                             "file:///tmp/x.png", ":/images/web.png", "C:\\x.png", ""})
        EXPECT_FALSE(AppMarkdownView::imageAsset(QString::fromLatin1(path))) << path;

    AppMarkdownView view(
        QStringLiteral("![a](panels.png) ![b](../images/web.png) [site](https://example.com)"), {});
    EXPECT_FALSE(view.openLinks());
    int images = 0;
    // Qt keeps a picture as a fragment with an image format, so the text is walked block by block
    // and fragment by fragment. What is counted is the pictures whose data can be had:
    // "panels.png" loads and "../images/web.png" does not, hence 1.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                const QVariant image = view.document()->resource(QTextDocument::ImageResource, QUrl(name));
                images += image.isValid() ? 1 : 0;
            }
    EXPECT_EQ(images, 1);
}

// Puts a themed app screen in a real window, so that dialogs open as routes inside it and can be
// found among its children. Addresses the dialogs open are collected in `opened` and reach no
// browser. The services, callbacks and language used here are shared by the whole process, so the
// destructor puts them back.
class ProductDialogWindowTest : public testing::Test {
protected:
    ProductDialogWindowTest()
    {
        MinersTaskService::initialize();
        UiDialogConstants::setCurrent(UiDialogConstants::readStored());
        new UiThemeProvider(&window, UiTheme::dark(1));
        screen = new AppScreen(&window);
        window.resize(1280, 832);
        screen->resize(window.size());
        window.show();
        // The callback holds the fixture, so the destructor has to replace it before the fixture
        // goes.
        url_opener::setOpener([this](const QUrl &url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    ~ProductDialogWindowTest() override
    {
        // Closes the open dialogs from the top down. Each round waits until another route, or
        // none, is on top; otherwise the loop would call close again on a route that is still
        // leaving.
        while (auto *route = topRoute()) {
            route->close({});
            waitUntil([&] { return topRoute() != route; });
        }
        // Deleted by hand because `window` is a member and goes only after this body has run: left
        // to it, the screen would outlive the task service disposed of on the next line.
        delete screen;
        MinersTaskService::dispose();
        url_opener::setOpener({});
        UpdateCheckingService::setShowUpdateDialog({});
        Translator::instance().setLanguage(QStringLiteral("en"));
    }
    // The last route found among the window's children counts as the top one; null when no dialog
    // is open.
    UiDialogRoute *topRoute() const
    {
        const auto routes = window.findChildren<UiDialogRoute *>();
        return routes.isEmpty() ? nullptr : routes.back();
    }
    UpdateDialogView *updateView() const { return window.findChild<UpdateDialogView *>(); }
    bool waitForView()
    {
        // The view exists from the start of the opening transition, but a click is sure to meet
        // its button only once the transition has reached 1.
        return waitUntil([&] { return updateView() && topRoute()->transitionValue() == 1; });
    }
    // A newer version with notes in English alone; without a `download` map there is no link to
    // offer.
    static VersionDescriptionDto version(std::optional<QMap<QString, QString>> download)
    {
        return {.version = QStringLiteral("2.0.0"),
                .build = 200,
                .download = std::move(download),
                .releaseNotes =
                    QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("English notes")}}};
    }

    ShellScope shell;
    QWidget window;
    AppScreen *screen;
    std::vector<QString> opened;
};

TEST_F(ProductDialogWindowTest, ACheckFindingANewerBuildOpensTheDialogAndSkipStoresTheBuild)
{
    // The service reports a found version through this callback, joined here to the app's own
    // dialogs so that the check opens the real one.
    UpdateCheckingService::setShowUpdateDialog(
        [](const VersionDescriptionDto &found) { AppDialogs::current().showUpdateDialog(nullptr, found); });
    // The link is filed under the key of the platform the test runs on, so the dialog finds a
    // download on whichever one that is. Build 99999 is there to be newer than the running build.
    const QByteArray document =
        R"({"release": {"version": "9.1.0", "build": 99999, "download": {")" +
        downloadPlatformKey().toUtf8() +
        R"(": "https://dl.example/rigdeck-9.1.0"}, "release_notes": {"en": "# Faster scans"}}})";
    TestHttpServer server([document](const auto &) { return jsonReply(document); },
                          TestHttpServer::Mode::answer, true);
    // With the first check of its own an hour away, the service asks the server only when the test
    // tells it to.
    UpdateCheckingService check(
        {.host = hostOf(server), .https = trustingTestServer(), .firstCheckDelay = 1h});
    await(check.checkForUpdate(true));
    ASSERT_TRUE(check.newestVersion().value().has_value());
    ASSERT_TRUE(waitForView());
    EXPECT_TRUE(updateView()->notes()->toPlainText().contains(QStringLiteral("Faster scans")));

    QTest::mouseClick(updateView()->downloadButton(), Qt::LeftButton);
    // The download button closes the dialog as well as opening the link.
    EXPECT_TRUE(waitUntil([&] { return !updateView(); }));
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("https://dl.example/rigdeck-9.1.0")}));

    // The download closed the first dialog, so the version already found is shown again, without a
    // second request, to try the other button.
    AppDialogs::current().showUpdateDialog(nullptr, *check.newestVersion().value());
    ASSERT_TRUE(waitForView());
    QTest::mouseClick(updateView()->skipButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !updateView(); }));
    // The skipped build is saved with a delay, so the pending writes are finished before the file
    // is read. A missing value would read as 0 and fail.
    await(StorageService::flush());
    EXPECT_EQ(StorageService::readData(StorageFile::uiConstants).value("skippedBuild", 0), 99999);
}

TEST_F(ProductDialogWindowTest, RussianUiWithEnglishOnlyNotesAndNoLinkLeavesRemindAndSkip)
{
    Translator::instance().setLanguage(QStringLiteral("ru"));
    product_dialogs::showUpdateDialog(version(std::nullopt));
    ASSERT_TRUE(waitForView());
    // Notes that exist only in another language are not shown: the dialog has a general text in
    // the user's language instead.
    EXPECT_EQ(updateView()->notes()->toPlainText().trimmed(),
              i18n::tr(QStringLiteral("update_dialog.release_notes")));
    EXPECT_FALSE(updateView()->downloadButton()->isVisible()) << "neither a download nor a support link";
    EXPECT_TRUE(updateView()->skipButton()->isVisible());
    // The title's words before the version are in the theme's text colour, not the default black.
    auto *title = updateView()->findChild<UiText *>(QStringLiteral("version-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->effectiveColor(), UiTheme::dark(1)->colorScheme().text().regular());

    QTest::mouseClick(updateView()->remindButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !updateView(); }));
    // The value is looked up in the constants in use, where a skip would have put the build
    // number.
    EXPECT_FALSE(UiDialogConstants::currentOrDefaults().values().skippedBuild) << "remind stores nothing";
    EXPECT_TRUE(opened.empty());
}

TEST_F(ProductDialogWindowTest, ReleaseNotesOpenAtTheirTopWithLinksInTheAccentAndPicturesWithinTheText)
{
    product_dialogs::showReleaseNotesDialog(nullptr);
    AppMarkdownView *notes = nullptr;
    // The pointer is looked up again at each try, and the text is compared too, so the wait ends
    // only when the notes are filled in and the dialog has stopped moving.
    ASSERT_TRUE(waitUntil([&] {
        notes = window.findChild<AppMarkdownView *>();
        return notes && notes->isVisible() &&
               notes->toPlainText().startsWith(QStringLiteral("Version ") + Constants::versionString()) &&
               topRoute()->transitionValue() == 1;
    }));
    // Lets the pending layout work finish, on which the range of the scroll bar depends.
    QApplication::processEvents();
    // If the notes fitted the dialog, the bar would stand at 0 in any case and the next check
    // would prove nothing.
    ASSERT_GT(notes->verticalScrollBar()->maximum(), 0) << "the notes are longer than the dialog";
    EXPECT_EQ(notes->verticalScrollBar()->value(), 0) << "the heading shows";
    // Tab passes the link at the end of the text by rather than scrolling down to it.
    QTest::keyClick(notes, Qt::Key_Tab);
    // A link that takes the focus through Tab gets its text selected, so an empty selection shows
    // that none did.
    EXPECT_FALSE(notes->textCursor().hasSelection());
    EXPECT_EQ(notes->verticalScrollBar()->value(), 0);
    // Returns the format of the first fragment that `matches` accepts, or nothing when there is
    // none; it finds both the link and the picture below.
    const auto firstFormat = [&](auto matches) -> std::optional<QTextCharFormat> {
        for (QTextBlock block = notes->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (matches(it.fragment().charFormat()))
                    return it.fragment().charFormat();
        return std::nullopt;
    };
    const auto link = firstFormat([](const QTextCharFormat &format) { return format.isAnchor(); });
    ASSERT_TRUE(link);
    EXPECT_EQ(link->foreground().color(), UiTheme::dark(1)->colorScheme().accent().main);

    // The picture fits the text, also once the dialog narrows.
    const auto pictureWidth = [&]() -> std::optional<double> {
        if (auto image = firstFormat([](const QTextCharFormat &format) { return format.isImageFormat(); }))
            return image->toImageFormat().width();
        return std::nullopt;
    };
    // The first round keeps the width the dialog gave, the second narrows the view to 300.
    for (const int width : {notes->width(), 300}) {
        notes->setFixedWidth(width);
        QApplication::processEvents();
        // The text has the viewport less a margin on both sides. With a viewport of 290 and a
        // margin of 4 the room is 282, and the picture must be wider than 141, so that it has not
        // shrunk to nothing, and at most 282.
        const double room = notes->viewport()->width() - 2 * notes->document()->documentMargin();
        ASSERT_TRUE(pictureWidth()) << width;
        EXPECT_GT(*pictureWidth(), room / 2) << width;
        EXPECT_LE(*pictureWidth(), room) << width;
    }
}

TEST_F(ProductDialogWindowTest, TheMakersPageWrapsEveryParagraphAndHidesAnEmptyNewsLink)
{
    for (const char *language : {"en", "ru", "zh"}) {
        Translator::instance().setLanguage(QString::fromLatin1(language));
        product_dialogs::showQuantrelInfoDialog(nullptr);
        QWidget *page = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            page = window.findChild<QWidget *>(QStringLiteral("maker-info"));
            return page && topRoute()->transitionValue() == 1;
        }));
        QApplication::processEvents();
        // Each paragraph is laid out at its width and shows all its lines: at least two are
        // longer than a line of the dialog in every language.
        int wrapped = 0;
        for (UiText *text : page->findChildren<UiText *>()) {
            // Button labels are no paragraphs and are left out of the count.
            if (text->parentWidget()->inherits("UiButton"))
                continue;
            // A paragraph with less height than its text needs at this width would have its last
            // lines cut off.
            EXPECT_EQ(text->height(), text->heightForWidth(text->width()))
                << language << " " << text->text().toStdString();
            EXPECT_LE(text->geometry().right(), page->width()) << language;
            // At a width of 100000 no paragraph has to wrap, which gives its height without line
            // breaks. If a line is 20 high, a paragraph of 60 counts as wrapped and one of 20 does
            // not.
            wrapped += text->height() > text->heightForWidth(100000) ? 1 : 0;
        }
        EXPECT_GE(wrapped, 2) << language;
        auto *news = window.findChild<UiButton *>(QStringLiteral("news"));
        // The button has to exist, so that the next line proves it hidden and not merely absent.
        ASSERT_NE(news, nullptr);
        EXPECT_FALSE(news->isVisible()) << "an empty news link hides its button";
        topRoute()->close({});
        // The next round looks the page up by the same name, so this one must be gone first, or
        // its text in the earlier language would be measured again.
        waitUntil([&] { return !topRoute(); });
    }
}

} // namespace
