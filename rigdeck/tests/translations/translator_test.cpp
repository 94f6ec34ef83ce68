/*
 * Checks the translator and the language files behind it. The translator tests set a language and
 * compare the finished text, its plural form and the fallbacks. The file tests read each
 * language's entries directly and hold them against English, against the keys of the enum tables
 * and against the error keys found by scanning the engine's sources. The last one checks that the
 * kit's fonts can draw the Chinese texts.
 */
#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "theme/ui_text_style.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <gmock/gmock.h>

namespace {

// Every language starts from English; each test picks its own.
class TranslatorTest : public testing::Test {
protected:
    // The translator is one shared instance, so a language set in one test would otherwise carry
    // over into the next.
    void TearDown() override { Translator::instance().setLanguage(QStringLiteral("en")); }
};

// Gives a set, so word order and repeats do not count: "{a} of {b}" and "{b}: {a}" compare equal.
// The pattern also takes the empty "{}" of positional arguments.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{[a-z_]*\\}"));
    QSet<QString> found;
    for (const auto &match : placeholder.globalMatch(text))
        found << match.captured();
    return found;
}

// The keys the engine raises its errors with, read from its sources (tests aside): every "error."
// text, and any key an exception is made with directly.
QSet<QString> raisedErrorKeys()
{
    // The raw strings need their own delimiter because the patterns contain a bracket followed by
    // a quote, which would end a plain one.
    static const QRegularExpression errorKey(QStringLiteral(R"re("(error\.[a-z0-9_.]+)")re"));
    // Asks for at least one dot, so an exception made with a single plain word is not taken for a
    // key. The \s* lets the text start on the line after the bracket.
    static const QRegularExpression exceptionKey(
        QStringLiteral(R"re(Exception\(\s*QStringLiteral\("([a-z0-9_]+(?:\.[a-z0-9_]+)+)"\))re"));
    const QDir root(QStringLiteral(RIGDECK_SERVICES_SOURCE_DIR));
    QSet<QString> keys;
    QDirIterator sources(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        // Compared relative to the root, so a "tests/" folder somewhere above the root does not
        // shut out every source.
        if (root.relativeFilePath(path).startsWith(QLatin1String("tests/")))
            continue;
        QFile file(path);
        // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns
        // a set. An unreadable file fails the test but the scan goes on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString code = QString::fromUtf8(file.readAll());
        for (const auto *pattern : {&errorKey, &exceptionKey})
            for (const auto &match : pattern->globalMatch(code))
                keys << match.captured(1);
    }
    return keys;
}

} // namespace

TEST_F(TranslatorTest, FillsNamedAndPositionalArgumentsAndFallsBackToEnglishThenTheKey)
{
    auto &translator = Translator::instance();
    translator.setLanguage(QStringLiteral("ru"));
    EXPECT_EQ(translator.tr(QStringLiteral("validation.max_value_limit"),
                            {{QStringLiteral("max_value"), QStringLiteral("24")}}),
              QStringLiteral("Значение не должно превышать 24"));
    // trArgs fills by position where tr above fills by name.
    EXPECT_EQ(i18n::trArgs(QStringLiteral("network_groups.dialogs.edit_group.ip_range.default_range_name"),
                           {QStringLiteral("3")}),
              QStringLiteral("Диапазон 3"));
    // English stands in for a key the language lacks; a key nobody has is shown as it is.
    EXPECT_EQ(translator.language(), QStringLiteral("ru"));
    EXPECT_EQ(i18n::tr(QStringLiteral("no.such.key")), QStringLiteral("no.such.key"));
    EXPECT_FALSE(i18n::exists(QStringLiteral("no.such.key")));
    EXPECT_TRUE(i18n::exists(QStringLiteral("validation.empty")));
    // An unsupported language gives English.
    EXPECT_EQ(translator.setLanguage(QStringLiteral("de")), QStringLiteral("en"));
    EXPECT_EQ(i18n::tr(QStringLiteral("validation.empty")), QStringLiteral("This field is required"));
}

TEST_F(TranslatorTest, ChoosesThePluralFormOfEachLanguage)
{
    struct Case {
        const char *language;
        double count;
        const char *form;
    };
    // Russian looks at the last digits: 21 ends in 1 and is "one", 24 ends in 4 and is "few". 11
    // and 12 are exceptions and go to "many", and so does 111, because 111 % 100 is 11. A fraction
    // such as 1.5 is "other" in both English and Russian, and Chinese has a single form for every
    // count.
    const Case cases[] = {
        {"en", 1, "one"},    {"en", 0, "other"},   {"en", 2, "other"}, {"en", 1.5, "other"},
        {"ru", 1, "one"},    {"ru", 21, "one"},    {"ru", 11, "many"}, {"ru", 2, "few"},
        {"ru", 24, "few"},   {"ru", 12, "many"},   {"ru", 5, "many"},  {"ru", 0, "many"},
        {"ru", 111, "many"}, {"ru", 1.5, "other"}, {"zh", 1, "other"}, {"zh", 7, "other"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Translator::pluralCategory(QLatin1String(c.language), c.count), QLatin1String(c.form))
            << c.language << " " << c.count;

    auto &translator = Translator::instance();
    translator.setLanguage(QStringLiteral("ru"));
    // 3 takes the "few" form and 5 the "many" form, so the two texts differ in the word and not
    // just in the number.
    EXPECT_EQ(i18n::plural(QStringLiteral("date.duration.days"), 3), QStringLiteral("3 дня"));
    EXPECT_EQ(i18n::plural(QStringLiteral("date.duration.days"), 5), QStringLiteral("5 дней"));
    translator.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(i18n::plural(QStringLiteral("date.duration.days"), 1), QStringLiteral("1 day"));
}

// The first argument is the stored language, the second the system's locale name. An unsupported
// stored "xx" is passed over as if nothing were stored. Both "ru_RU" and "zh-Hans-CN" come down to
// their first part, whichever separator follows it.
TEST(TranslatorStartTest, TakesTheStoredLanguageElseTheSystemsElseEnglish)
{
    EXPECT_EQ(Translator::startLanguage(QStringLiteral("zh"), QStringLiteral("ru_RU")), QStringLiteral("zh"));
    EXPECT_EQ(Translator::startLanguage(std::nullopt, QStringLiteral("ru_RU")), QStringLiteral("ru"));
    EXPECT_EQ(Translator::startLanguage(QStringLiteral("xx"), QStringLiteral("zh-Hans-CN")),
              QStringLiteral("zh"));
    EXPECT_EQ(Translator::startLanguage(std::nullopt, QStringLiteral("de_DE")), QStringLiteral("en"));
}

// Russian and Chinese hold every English text with the same placeholders, and plural texts
// in the forms their language uses.
TEST(TranslationFilesTest, EveryLanguageIsCompleteWithTheSamePlaceholdersAndItsPluralForms)
{
    const auto english = Translator::readLanguage(QStringLiteral("en"));
    // Guards the loops below: with no English entries they would check nothing and still pass.
    ASSERT_GT(english.size(), 300);
    const QMap<QString, QSet<QString>> pluralForms = {
        {QStringLiteral("en"), {QStringLiteral("one"), QStringLiteral("other")}},
        {QStringLiteral("ru"),
         {QStringLiteral("one"), QStringLiteral("few"), QStringLiteral("many"), QStringLiteral("other")}},
        {QStringLiteral("zh"), {QStringLiteral("other")}},
    };
    for (const QString &language : Translator::supportedLanguages()) {
        const auto entries = Translator::readLanguage(language);
        // An equal count together with every English key being present means that a language has
        // no keys of its own either.
        EXPECT_EQ(entries.size(), english.size()) << language.toStdString();
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            const QString key = it.key();
            ASSERT_TRUE(entries.contains(key)) << language.toStdString() << " lacks " << key.toStdString();
            const auto &entry = entries.value(key);
            // English decides whether a key is plural, and the other languages must agree.
            if (it->plural.isEmpty()) {
                EXPECT_TRUE(entry.plural.isEmpty()) << key.toStdString();
                EXPECT_EQ(placeholders(entry.text), placeholders(it->text))
                    << language.toStdString() << " " << key.toStdString();
                continue;
            }
            const auto forms = entry.plural.keys();
            // Compares whole sets, so a form too many fails just as a missing one does. Russian
            // needs "other" beside its three forms for whole numbers, since fractions use it.
            EXPECT_EQ(QSet<QString>(forms.begin(), forms.end()), pluralForms.value(language))
                << language.toStdString() << " " << key.toStdString();
            // Every form is measured against the English "other" text, as languages have different
            // numbers of forms and cannot be paired one to one.
            for (const QString &text : entry.plural)
                EXPECT_EQ(placeholders(text), placeholders(it->plural.value(QStringLiteral("other"))))
                    << language.toStdString() << " " << key.toStdString();
        }
    }
}

TEST(TranslationFilesTest, HoldEveryKeyTheEnumTablesLookUp)
{
    // English is enough here, because the completeness test above holds the other languages to the
    // same keys.
    const auto english = Translator::readLanguage(QStringLiteral("en"));
    for (const QString &key : enumTranslationKeys())
        EXPECT_TRUE(english.contains(key)) << key.toStdString();
}

TEST(TranslationFilesTest, HoldEveryKeyTheEnginesErrorsAreRaisedWith)
{
    const QSet<QString> keys = raisedErrorKeys();
    // Shows that the scan works before its result is relied on. The first two keys begin with
    // "error."; the last two do not, so only the exception pattern can find them.
    for (const char *key :
         {"error.repository.not_found", "error.operation_cancelled",
          "miners_list.dialogs.install_firmware.reject_firmware_message", "validation.farm.invalid_ip"})
        ASSERT_TRUE(keys.contains(QLatin1String(key))) << "the scan missed " << key;
    for (const QString &language : Translator::supportedLanguages()) {
        const auto entries = Translator::readLanguage(language);
        for (const QString &key : keys)
            EXPECT_TRUE(entries.contains(key)) << language.toStdString() << " lacks " << key.toStdString();
    }
}

// Every character of the Chinese texts is drawn by one of the families the kit's text styles
// name, each asked alone (no system fallback), so a missing Chinese font shows as empty boxes
// here rather than on a user's screen.
TEST(TranslationFilesTest, EveryChineseCharacterHasAGlyphInTheKitsFonts)
{
    // Takes the families from a real text style, so the test follows the kit when its font list
    // changes.
    const QStringList families = UiTextStyle{.face = UiFontFace{}}.font(1.0).families();
    ASSERT_TRUE(families.contains(QLatin1String(UiFontFace::chineseFamily)));
    std::vector<QFontMetrics> metrics;
    for (const QString &family : families) {
        // Qt quietly puts another font in place of a family it does not have, and the glyph checks
        // would then speak for the wrong font.
        ASSERT_TRUE(QFontDatabase::families().contains(family))
            << family.toStdString() << " is not installed";
        QFont font(family);
        // Without this Qt may borrow a missing glyph from another font and the gap would stay
        // hidden.
        font.setStyleStrategy(QFont::NoFontMerging);
        metrics.emplace_back(font);
    }
    QSet<char32_t> missing;
    const auto check = [&](const QString &text) {
        // Goes by whole code points, so a character stored as a surrogate pair is looked up once
        // and not as two halves. Characters that do not print, such as line breaks, need no glyph.
        for (const char32_t character : text.toUcs4())
            if (QChar::isPrint(character) &&
                std::none_of(metrics.begin(), metrics.end(),
                             [character](const QFontMetrics &m) { return m.inFontUcs4(character); }))
                missing << character;
    };
    for (const Translator::Entry &entry : Translator::readLanguage(QStringLiteral("zh"))) {
        check(entry.text);
        for (const QString &form : entry.plural)
            check(form);
    }
    // Collects the missing characters, each one once, so that a failure names them.
    QString shown;
    for (const char32_t character : missing)
        shown += QString::fromUcs4(&character, 1);
    EXPECT_TRUE(missing.isEmpty()) << shown.toStdString();
}
