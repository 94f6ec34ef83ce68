/*
 * Drives an autocomplete field in a shown window with key, mouse and focus events and checks what
 * its menu, its controller and its line edit hold afterwards. The fixture puts a theme on the
 * window first; add() then builds the field and keeps the inner input it makes, so type() and the
 * focus calls need add() to have run. Options come at once from a short host list, or in one test
 * from answers that the test completes by hand, in the order it chooses. The highlighter is tested
 * apart, on the pieces it cuts a text into.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/autocomplete/ui_autocomplete_input.h"
#include "ui_components/autocomplete/ui_autocomplete_menu.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"

#include "test_event_loop.h"
#include "util/completer.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(HighlightOccurrences, EveryOccurrenceOfTheQueryIsMarked)
{
    const QColor accent(0x84, 0xCA, 0xE4);
    const std::optional<UiTextStyle> marked = UiTextStyle{.color = accent};
    using Pieces = std::vector<UiTextSpan>;
    EXPECT_EQ(highlightOccurrences("stratum", "t", accent).children,
              (Pieces{{"s"}, {"t", marked}, {"ra"}, {"t", marked}, {"um"}}));
    // Matches at either end leave no empty piece beside them, and the two neighbours at the end
    // stay two pieces instead of joining into one.
    EXPECT_EQ(highlightOccurrences("tatt", "t", accent).children,
              (Pieces{{"t", marked}, {"a"}, {"t", marked}, {"t", marked}}));
    EXPECT_EQ(highlightOccurrences("pool", "x", accent).children, (Pieces{{"pool"}}));
    EXPECT_EQ(highlightOccurrences("Pool", "p", accent).children, (Pieces{{"Pool"}})) << "case-sensitive";
    // An empty query gives the plain span itself, while the query without a match above gives a
    // parent with the text as its one child.
    EXPECT_EQ(highlightOccurrences("pool", "", accent), (UiTextSpan{"pool"}));
}

// Suggestions: the known pool hosts that start with the typed text.
QStringList hostsFor(const QString &text)
{
    // All three start with s, two with st and one with so; the tests count on these numbers of
    // options.
    static const QStringList hosts{"stratum.alpha", "stratum.beta", "solo.gamma"};
    QStringList matching;
    for (const QString &host : hosts) {
        if (host.startsWith(text))
            matching.append(host);
    }
    return matching;
}

class AutocompleteTest : public testing::Test {
protected:
    AutocompleteTest()
    {
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        window.resize(360, 300);
    }

    // The default type is needed because a template parameter can't be deduced from a default
    // argument, and calls such as add() pass no builder.
    template <typename Builder = decltype(&hostsFor)>
    UiAutocompleteInput *add(UiInputController::Options options = {}, Builder builder = hostsFor)
    {
        controller = new UiInputController(std::move(options), &window);
        auto *autocomplete =
            new UiAutocompleteInput(UiTheme::of(&window), controller, builder, [this](UiInputController *c) {
                // The field makes its input through this callback; keeping the pointer lets the
                // tests reach the inner line edit.
                input = new UiInput({.controller = c});
                return input;
            });
        window.layout()->addWidget(autocomplete);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // a widget added to a shown layout shows later
        return autocomplete;
    }

    // Sends one key after another, so each character is an edit with options of its own: so passes
    // through s.
    void type(const QString &text) { QTest::keyClicks(input->lineEdit(), text); }

    QWidget window;
    UiThemeProvider *provider;
    QLineEdit *other = new QLineEdit;
    UiInputController *controller = nullptr;
    UiInput *input = nullptr;
};

TEST_F(AutocompleteTest, OpensOnFocusWithOptionsAndKeepsTheKeyboardInTheField)
{
    UiAutocompleteInput *autocomplete = add({.text = QString("s")});
    EXPECT_FALSE(autocomplete->isMenuOpen());
    input->lineEdit()->setFocus();
    ASSERT_TRUE(autocomplete->isMenuOpen());
    ASSERT_NE(autocomplete->menu(), nullptr);
    EXPECT_EQ(autocomplete->menu()->options(), hostsFor("s"));
    EXPECT_EQ(autocomplete->menu()->width(), autocomplete->menuButton()->popover()->width());

    type("t");
    testing_support::spin(std::chrono::milliseconds(100)); // the list never takes the focus
    EXPECT_TRUE(autocomplete->isMenuOpen());
    EXPECT_TRUE(input->lineEdit()->hasFocus());
    EXPECT_EQ(controller->text(), "st");
    EXPECT_EQ(autocomplete->menu()->options(), hostsFor("st"));
    // The list takes the height of its rows, also when they change.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        const int rows = 2 * autocomplete->menu()->findChild<UiMenuListItem *>()->height();
        return autocomplete->menu()->height() >= rows;
    }));

    other->setFocus();
    EXPECT_FALSE(autocomplete->isMenuOpen());
}

TEST_F(AutocompleteTest, StaysClosedWhenTheFirstOptionIsTheTextAlready)
{
    UiAutocompleteInput *autocomplete = add({.text = QString("solo.gamma")});
    input->lineEdit()->setFocus();
    EXPECT_FALSE(autocomplete->isMenuOpen());
}

TEST_F(AutocompleteTest, TypingTheOnlyOptionClosesAndNewOptionsOpenAtOnce)
{
    UiAutocompleteInput *autocomplete = add();
    input->lineEdit()->setFocus();
    type("so");
    ASSERT_TRUE(autocomplete->isMenuOpen());
    UiAutocompleteMenu *first = autocomplete->menu();
    const QList<UiMenuListItem *> rows = first->findChildren<UiMenuListItem *>();
    // The one option is the same at each letter until the text equals it; that match closes the
    // menu.
    type("lo.gamma");
    EXPECT_FALSE(autocomplete->isMenuOpen());
    EXPECT_EQ(autocomplete->menu(), nullptr);
    // The closed popover goes; the list it showed stays.
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions waiting when no event loop is running, so they are
    // sent by hand; `first` is used below and must survive them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    type("x"); // no options
    EXPECT_FALSE(autocomplete->isMenuOpen());
    input->lineEdit()->selectAll();
    type("s");
    EXPECT_TRUE(autocomplete->isMenuOpen()) << "options after an edit that had none";
    // Opened again, the list is the one shown before, its rows written in place.
    ASSERT_EQ(autocomplete->menu(), first);
    // Compares just as many rows as there were before, since s has three options and may have
    // added rows after them; the old ones must be the same objects.
    EXPECT_EQ(first->findChildren<UiMenuListItem *>().mid(0, rows.size()), rows);
    EXPECT_EQ(first->options(), hostsFor("s"));
}

TEST_F(AutocompleteTest, ChoosingASuggestionWritesItValidatesAndCloses)
{
    UiAutocompleteInput *autocomplete =
        add({.validators = {[](const QString &t) -> std::optional<QString> {
                 return t.isEmpty() ? std::optional<QString>("required") : std::nullopt;
             }}});
    input->lineEdit()->setFocus();
    type("str");
    UiAutocompleteMenu *menu = autocomplete->menu();
    ASSERT_NE(menu, nullptr);

    // The pointer goes into the list and back out: the list stays.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(menu, &enter);
    EXPECT_TRUE(autocomplete->isMenuHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu, &leave);
    EXPECT_TRUE(autocomplete->isMenuOpen());

    // A click on a suggestion may take the focus: the field's own message must not flash.
    QCoreApplication::sendEvent(menu, &enter);
    // An empty text would fail the validator, so the missing error below shows that losing the
    // focus to a hovered list doesn't validate.
    controller->controller()->setText("");
    other->setFocus();
    EXPECT_FALSE(controller->error());
    EXPECT_TRUE(autocomplete->isMenuOpen());

    controller->controller()->setText("str");
    UiMenuListItem *beta = menu->findChildren<UiMenuListItem *>().at(1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return beta->height() > 0; })) << "the rows are laid out";
    QTest::mouseClick(beta, Qt::LeftButton);
    EXPECT_EQ(controller->text(), "stratum.beta");
    EXPECT_EQ(input->lineEdit()->text(), "stratum.beta");
    EXPECT_FALSE(controller->error());
    EXPECT_FALSE(autocomplete->isMenuOpen());
}

// By keyboard: Down and Up highlight a suggestion while the field keeps the keys, Enter picks
// it; without a highlight Enter is the field's.
TEST_F(AutocompleteTest, ArrowsHighlightASuggestionAndEnterPicksIt)
{
    UiAutocompleteInput *autocomplete = add();
    bool submitted = false;
    // The line edit emits this when Enter reaches it, so the flag tells whether the key got past
    // the list.
    QObject::connect(input->lineEdit(), &QLineEdit::returnPressed, &window, [&] { submitted = true; });
    input->lineEdit()->setFocus();
    type("s");
    ASSERT_TRUE(autocomplete->isMenuOpen());
    const auto highlighted = [&] {
        // Collects all highlighted rows, so a highlight left behind on an earlier row fails the
        // comparison too.
        QList<int> rows;
        const auto items = autocomplete->menu()->findChildren<UiMenuListItem *>();
        for (int row = 0; row < items.size(); ++row)
            if (items[row]->isHighlighted())
                rows.append(row);
        return rows;
    };
    EXPECT_TRUE(highlighted().isEmpty());
    // Three rows: Down goes to 0, 1 and 2 and then stays on 2, the last, and Up goes back to 1. A
    // highlight that wrapped round would end on row 2.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(input->lineEdit(), key);
    EXPECT_EQ(highlighted(), QList<int>{1});
    EXPECT_TRUE(input->lineEdit()->hasFocus());
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(controller->text(), "stratum.beta");
    EXPECT_FALSE(submitted) << "Enter picked, and did nothing else";
    EXPECT_TRUE(input->lineEdit()->hasFocus());
    EXPECT_FALSE(autocomplete->isMenuOpen());

    input->lineEdit()->selectAll();
    type("st");
    ASSERT_TRUE(autocomplete->isMenuOpen());
    EXPECT_TRUE(highlighted().isEmpty()) << "new options, no highlight";
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(controller->text(), "st");
    EXPECT_TRUE(submitted);
}

TEST_F(AutocompleteTest, OptionsThatComeLaterCountForTheLastTextOnlyAndFillTheRowsInPlace)
{
    // Each text's options come when the test answers them.
    std::map<QString, Completer<QStringList>> answers;
    UiAutocompleteInput *autocomplete = add({}, [&](const QString &text) -> QCoro::Task<QStringList> {
        // The lookup makes the entry if the test has not touched it yet. `text` is a reference,
        // read before the wait; the copy of the completer lives on in the coroutine while it
        // waits.
        const Completer<QStringList> answer = answers[text];
        co_return co_await answer.future();
    });
    input->lineEdit()->setFocus();
    type("s");
    type("t");
    answers["st"].complete(QStringList{"stratum.alpha", "stratum.beta"});
    ASSERT_TRUE(testing_support::waitUntil([&] { return autocomplete->isMenuOpen(); }));
    EXPECT_EQ(autocomplete->optionsText(), "st");
    UiAutocompleteMenu *menu = autocomplete->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->options(), (QStringList{"stratum.alpha", "stratum.beta"}));
    const QList<UiMenuListItem *> rows = menu->findChildren<UiMenuListItem *>();

    // The earlier text's answer, late, changes nothing.
    answers["s"].complete(QStringList{"solo.gamma"});
    // There is no change to wait for, so the pause gives a wrong one the time to show.
    testing_support::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(menu->options(), (QStringList{"stratum.alpha", "stratum.beta"}));

    type("r");
    EXPECT_EQ(autocomplete->optionsText(), "st") << "the shown options stay until the new ones come";
    // Two new names for two old ones, so the rows can be compared object for object below.
    answers["str"].complete(QStringList{"stratum.gamma", "stratum.delta"});
    ASSERT_TRUE(testing_support::waitUntil([&] { return autocomplete->optionsText() == "str"; }));
    EXPECT_EQ(menu->options(), (QStringList{"stratum.gamma", "stratum.delta"}));
    EXPECT_EQ(menu->findChildren<UiMenuListItem *>(), rows) << "the same rows, new texts";
    EXPECT_EQ(menu->query(), "str");

    // Options that come after the field has lost the keyboard open nothing.
    other->setFocus();
    ASSERT_FALSE(autocomplete->isMenuOpen());
    controller->controller()->setText("stratum");
    answers["stratum"].complete(QStringList{"stratum.alpha"});
    // Waiting for optionsText() proves the answer has come, so the menu is closed by choice and
    // not because the options are still on their way.
    ASSERT_TRUE(testing_support::waitUntil([&] { return autocomplete->optionsText() == "stratum"; }));
    EXPECT_FALSE(autocomplete->isMenuOpen());
}

TEST_F(AutocompleteTest, ReleasesItsListenersButNotTheController)
{
    UiAutocompleteInput *autocomplete = add();
    // A listener left on the controller would run for the deleted field in the calls below.
    delete autocomplete;
    controller->controller()->setText("s");
    controller->focusNode()->requestFocus();
    EXPECT_EQ(controller->text(), "s");
}

} // namespace
