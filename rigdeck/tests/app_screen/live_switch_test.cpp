/*
 * Checks that switching language or theme updates the widgets already on screen without rebuilding
 * the notification card. The fixture shows one warning next to the app screen, and each test makes
 * a switch and then compares texts or colours, looked up by object name, with values taken
 * directly from a translator or a theme. The language is shared by the process, so TearDown
 * returns it to English.
 */
#include "app_infrastructure/localization/app_language.h"
#include "app_infrastructure/localization/translator.h"
#include "app_infrastructure/preference_store.h"
#include "app_infrastructure/theme_helper.h"
#include "frame_fixture.h"
#include "screens/common/notifications/app_notification_container.h"
#include "screens/common/notifications/ui_notificator.h"
#include "ui_components/text/ui_text.h"

#include <gmock/gmock.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Counts the language notifications a window receives.
class LanguageChanges : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a language change and 0 for any other event.
        count += event->type() == QEvent::LanguageChange;
        // Returning false lets the window handle the event as usual.
        return false;
    }
};

// What a user reads on a widget: its own text, or the first text inside it (a button's label).
QString shownText(const QWidget *widget)
{
    if (const auto *text = qobject_cast<const UiText *>(widget))
        return text->text();
    // findChild() searches the whole subtree; a widget with no text in it reads as an empty
    // string.
    const auto *inner = widget->findChild<UiText *>();
    return inner ? inner->text() : QString();
}

class LiveSwitchTest : public testing::Test {
protected:
    void SetUp() override
    {
        NotificationService::instance().add(_notification);
        // The card exists as soon as the notification is added, with no pass of the event loop
        // between.
        card = frame.screen->notificator()->cardOf(_notification);
        ASSERT_NE(card, nullptr);
        // Installed last, so the count covers just what happens after the setup.
        frame.window.installEventFilter(&changes);
    }
    void TearDown() override { Translator::instance().setLanguage(QStringLiteral("en")); }

    QWidget *named(const char *name) const
    {
        // The screen is searched before the card, so a name used in both finds the widget of the
        // screen.
        for (QWidget *inside : {static_cast<QWidget *>(frame.screen), static_cast<QWidget *>(card)})
            if (auto *found = inside->findChild<QWidget *>(QLatin1String(name)))
                return found;
        return nullptr;
    }

    FrameFixture frame;
    std::shared_ptr<AppNotification> _notification =
        std::make_shared<WarningNotification>(QStringLiteral("validation.empty"), nullptr, 0ms);
    AppNotificationContainer *card = nullptr;
    LanguageChanges changes;
};

} // namespace

TEST_F(LiveSwitchTest, OneLanguageSwitchRetranslatesEveryVisibleTextAndIsRemembered)
{
    enum class Read { text, tooltip };
    struct Shown {
        const char *objectName;
        const char *key;
        Read read;
    };
    // Pairs a widget's object name with the translation key it should show. The settings button is
    // listed twice because its label and its tooltip are both translated.
    const Shown table[] = {
        {"app_screen.header.subtitle", "app_screen.header.subtitle", Read::text},
        {"app_screen.header.operations", "app_screen.header.operations", Read::text},
        {"settings_dialog.title", "settings_dialog.title", Read::text},
        {"settings_dialog.title", "settings_dialog.title", Read::tooltip},
        {"app_screen.footer.logs", "app_screen.footer.logs", Read::text},
        {"message", "validation.empty", Read::text},
        {"close", "common.close", Read::tooltip},
    };
    int sent = 0;
    // Each step changes the language, so the count runs 1, 2, 3. English comes last because the
    // repeated choice below depends on it.
    for (const char *language : {"ru", "zh", "en"}) {
        SCOPED_TRACE(language);
        app_language::choose(QString::fromLatin1(language));
        EXPECT_EQ(changes.count, ++sent) << "one notification per switch";
        EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QLatin1String(language));
        EXPECT_EQ(frame.screen->notificator()->cardOf(_notification), card) << "the card stays";
        // A separate translator supplies the expected texts, so they do not depend on the instance
        // that was just switched.
        const Translator expected = Translator::inLanguage(QString::fromLatin1(language));
        for (const Shown &shown : table) {
            SCOPED_TRACE(shown.objectName);
            const QWidget *widget = named(shown.objectName);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(shown.read == Read::text ? shownText(widget) : widget->toolTip(),
                      expected.tr(QString::fromLatin1(shown.key)));
        }
    }
    // The same language again changes nothing on screen; a switch told not to store keeps the file.
    app_language::choose(QStringLiteral("en"));
    // Still 3: choosing the current language sends no event.
    EXPECT_EQ(changes.count, sent);
    app_language::choose(QStringLiteral("zh"), app_language::Remember::no);
    // The stored language stays English while the footer below already reads Chinese.
    EXPECT_EQ(PreferenceStore::text(PreferenceStore::localeKey), QStringLiteral("en"));
    EXPECT_EQ(shownText(named("app_screen.footer.logs")),
              Translator::inLanguage(QStringLiteral("zh")).tr(QStringLiteral("app_screen.footer.logs")));
}

TEST_F(LiveSwitchTest, AThemeSwitchRecoloursTheFrameAndTheNotificationCards)
{
    struct Coloured {
        const char *objectName;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // needs no std::function.
        QColor (*role)(const UiColorScheme &);
    };
    const Coloured table[] = {
        {"app_screen.footer.copyright", [](const UiColorScheme &s) { return s.text().secondary(); }},
        {"message", [](const UiColorScheme &s) { return s.warning().main; }},
    };
    // The frame starts dark at scale 1, so the light theme comes first to make both rounds real
    // changes, of scale as well as colour.
    for (const UiThemePtr &theme : {UiTheme::light(1.2), UiTheme::dark(1.0)}) {
        SCOPED_TRACE(theme->name().toStdString());
        ThemeHelper::setTheme(&frame.window, theme);
        for (const Coloured &coloured : table) {
            SCOPED_TRACE(coloured.objectName);
            const auto *text = qobject_cast<const UiText *>(named(coloured.objectName));
            ASSERT_NE(text, nullptr);
            // The expected colour is read from the new theme, so a text that kept its old colour
            // fails wherever the two palettes differ.
            EXPECT_EQ(text->effectiveColor(), coloured.role(theme->colorScheme()));
        }
        EXPECT_EQ(UiThemedWidget::themeAt(card), theme) << "the card reads the window's theme";
        // The same card object is recoloured in place; a rebuilt one would have another address.
        EXPECT_EQ(frame.screen->notificator()->cardOf(_notification), card);
    }
}
