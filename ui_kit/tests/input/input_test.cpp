/*
 * Drives the complete input widget in a real window, from the pure look and metrics calculations
 * up to mouse, keyboard, focus and theme changes. Apart from those two calculations, the tests
 * share a fixture that builds inputs under one theme provider, next to a plain line edit that
 * gives or takes the focus. User events go in at the widgets, and results are read from the input,
 * its controller and its child widgets. Tests of painting compare grabbed images, since the
 * colours of text pieces and the focus mark are only visible there.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/input/ui_input_counter.h"
#include "ui_components/input/ui_input_field.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/input/ui_input_password_visibility_toggle.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include "test_event_loop.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// Calls the look function with hand-made states, so no widget, window or focus is involved.
TEST(InputLook, FillBorderAndTextFollowTheFieldsState)
{
    const UiThemePtr theme = UiTheme::dark(1);
    const UiColorScheme &s = theme->colorScheme();
    const UiColorSet &error = s.error();
    const QColor line1 = s.lines().line1;
    // The expected hover fill is worked out here: the overlay colour at 0.3 opacity blended over
    // the normal background, which gives one colour to compare.
    QColor hoverTint = s.bg().overlayColor();
    hoverTint.setAlphaF(0.3f);
    const QColor hovered = alphaBlend(hoverTint, hoverTint.alphaF(), s.bg().color());

    struct Case {
        const char *name;
        UiInputState state;
        UiInputLook look;
    };
    // The combined states fix which one wins. Focus suppresses the hover fill, an error replaces
    // fill and text while focus then only changes its border colour, disabled ignores the hover,
    // and borderless has no border even with the focus.
    const Case cases[] = {
        {"idle", {}, {s.bg().color(), UiBorderSide{1, line1}, s.text().primary()}},
        {"focused",
         {.focused = true},
         {s.bg().color(), UiBorderSide{1, s.accent().main}, s.text().primary()}},
        {"hovered", {.hovered = true}, {hovered, UiBorderSide{1, line1}, s.text().primary()}},
        {"hovered while focused",
         {.focused = true, .hovered = true},
         {s.bg().color(), UiBorderSide{1, s.accent().main}, s.text().primary()}},
        {"error", {.hasError = true}, {error.tint04, UiBorderSide{1, error.main}, error.main}},
        {"focused with error",
         {.focused = true, .hasError = true},
         {error.tint04, UiBorderSide{1, error.tint70}, error.main}},
        {"disabled",
         {.enabled = false, .hovered = true},
         {s.bg().pageColor(), UiBorderSide{1, line1}, s.text().secondary()}},
        {"own fill", {.fillColor = QColor(Qt::red)}, {Qt::red, UiBorderSide{1, line1}, s.text().primary()}},
        {"borderless",
         {.focused = true, .borderless = true},
         {Qt::transparent, std::nullopt, s.text().primary()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inputLook(*theme, c.state), c.look) << c.name;
}

TEST(InputMetrics, PaddingFollowsTheLineMetricAndTheScale)
{
    // At scale 1 the vertical padding is 18 / 1.8 = 10, and the 15 above and below the text is
    // half of that plus 10.
    const UiInputMetrics one = UiInputMetrics::of(*UiTheme::light(1), std::nullopt, std::nullopt, false);
    EXPECT_DOUBLE_EQ(one.lineMetric, 18);
    EXPECT_DOUBLE_EQ(one.verticalPadding, 10);
    EXPECT_EQ(one.contentPadding, QMarginsF(10, 15, 10, 15));
    const UiInputMetrics centred = UiInputMetrics::of(*UiTheme::light(1), std::nullopt, 4.0, true);
    EXPECT_EQ(centred.contentPadding, QMarginsF(4, 12, 4, 12));
}

// The plain line edit is added to the layout first, so Tab pressed in it moves on to the inputs a
// test adds afterwards.
class InputTest : public testing::Test {
protected:
    InputTest()
    {
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(other);
        window.resize(360, 400);
    }

    // May be called more than once in a test, also when the window is already showing. The window
    // owns the input, so it is destroyed with the fixture, after any controller that is a local of
    // the test body.
    UiInput *add(UiInput::Options options)
    {
        auto *input = new UiInput(std::move(options));
        window.layout()->addWidget(input);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // a widget added to a shown layout shows later
        return input;
    }

    // Stands for a menu whose content does not matter to the test, which only asks whether the
    // popover opens.
    static QWidget *menuRows(const PopoverMenuContentBuilderParams &) { return new QLabel("rows"); }

    QWidget window;
    UiThemeProvider *provider;
    // Set by its initialiser, so it exists before the constructor body puts it in the layout; from
    // then on the window is its parent and deletes it.
    QLineEdit *other = new QLineEdit;
};

TEST_F(InputTest, MessageShowsUnderTheFieldAndBlocksSubmit)
{
    std::vector<QString> submitted;
    UiInputController controller({
        .onSubmitted = [&](const QString &text) { submitted.push_back(text); },
        .validators = {[](const QString &t) -> std::optional<QString> {
            return t.size() < 3 ? std::optional<QString>("too short") : std::nullopt;
        }},
    });
    UiInput *input = add({.controller = &controller, .label = "Worker"});
    // The click goes to the surrounding field, not to the line edit, and must still put the
    // keyboard in the line edit.
    QTest::mouseClick(input->field(), Qt::LeftButton, {}, QPoint(30, 10));
    ASSERT_TRUE(input->lineEdit()->hasFocus());
    QTest::keyClicks(input->lineEdit(), "ab");
    EXPECT_EQ(controller.text(), "ab");
    // "ab" has two characters and the validator wants three, so Return is refused: the message
    // shows, the focus stays and the callback is not run. The border then has the colour for an
    // error with focus, not the one for an error alone.
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(input->errorText(), "too short");
    EXPECT_TRUE(input->lineEdit()->hasFocus());
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(input->look().border->color, UiTheme::of(input)->colorScheme().error().tint70);

    // The message follows what the field holds as it is typed, not only when Enter comes.
    QTest::keyClicks(input->lineEdit(), "c");
    EXPECT_EQ(input->errorText(), "");
    // The third character has already cleared the message, so this Return goes through. No next
    // input is given, and the field gives up the focus.
    QTest::keyClick(input->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, std::vector<QString>{"abc"});
    EXPECT_EQ(input->errorText(), "");
    EXPECT_FALSE(input->lineEdit()->hasFocus());
}

TEST_F(InputTest, TabbingThroughAnUntouchedRequiredFieldShowsItsMessage)
{
    UiInputController controller({.validators = {[](const QString &t) -> std::optional<QString> {
                                      return t.isEmpty() ? std::optional<QString>("required") : std::nullopt;
                                  }}});
    UiInput *input = add({.controller = &controller});
    input->lineEdit()->setFocus();
    // Nothing was typed, so the message has to come from leaving the field. The fixture's other
    // line edit gives Tab somewhere to go.
    QTest::keyClick(input->lineEdit(), Qt::Key_Tab);
    EXPECT_FALSE(input->lineEdit()->hasFocus());
    EXPECT_EQ(input->errorText(), "required");
}

TEST_F(InputTest, CounterShowsTheLengthAndSwapsForTheClearButtonUnderThePointer)
{
    UiInputController controller({.maxLength = 12,
                                  .text = QString("12345"),
                                  .validators = {[](const QString &t) -> std::optional<QString> {
                                      return t.isEmpty() ? std::optional<QString>("required") : std::nullopt;
                                  }}});
    // Dark: its secondary text colour is not the regular one.
    provider->controller()->setTheme(UiTheme::dark(1));
    UiInput *input = add({.controller = &controller});
    auto *counter = input->findChild<UiInputCounter *>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->sizeHint(), QSize(0, 0)) << "nothing while unfocused";
    input->lineEdit()->setFocus();
    EXPECT_EQ(counter->countText(), "5/12");
    auto *count = counter->findChild<UiText *>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->effectiveColor(), UiTheme::of(input)->colorScheme().text().secondary());
    EXPECT_GT(counter->sizeHint().width(), 0);
    EXPECT_EQ(counter->clearShown(), 0);

    // The enter event is sent straight to the counter, so the test does not depend on where the
    // real pointer is. clearShown() moves from 0 to 1 over time, hence the wait.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(counter, &enter);
    EXPECT_TRUE(waitUntil([&] { return counter->clearShown() == 1; }, std::chrono::seconds(1)));

    // No message showed before this click, and typing alone would not have brought one. Clearing
    // validates by itself, so the required message appears although the field was neither left nor
    // submitted.
    QTest::mouseClick(counter->clearButton(), Qt::LeftButton);
    EXPECT_EQ(controller.text(), "");
    EXPECT_EQ(input->lineEdit()->text(), "");
    EXPECT_EQ(input->errorText(), "required") << "cleared and validated at once";
    EXPECT_EQ(counter->countText(), "0/12");
}

TEST_F(InputTest, PasswordShowsStarsUntilTheEyeIsPressed)
{
    UiInputController controller({.isPassword = true, .text = QString("secret")});
    UiInput *input = add({.controller = &controller});
    // displayText() is what the user sees, one star for each of the six letters; text() would give
    // the real content in both states.
    EXPECT_EQ(input->lineEdit()->displayText(), "******");
    auto *eye = input->findChild<UiInputPasswordVisibilityToggle *>();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->glyph(), lineIcon(0xE9D7));
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_EQ(input->lineEdit()->displayText(), "secret");
    EXPECT_EQ(eye->glyph(), lineIcon(0xE9D6));
}

TEST_F(InputTest, DisabledFieldIsDimmedAndItsMenuChevronInactive)
{
    UiInput *input = add({.menuBuilder = menuRows});
    input->setEnabled(false);
    const UiColorScheme &s = UiTheme::of(input)->colorScheme();
    EXPECT_EQ(input->look().fill, s.bg().pageColor());
    EXPECT_EQ(input->look().text, s.text().secondary());
    // The line edit paints its text from its palette, so the look alone would not prove that the
    // dimmed colour arrived there.
    EXPECT_EQ(input->lineEdit()->palette().color(QPalette::Text), s.text().secondary());
    UiMenuButton *menu = input->menuButton();
    ASSERT_NE(menu, nullptr);
    // Asks for the menu from code, past any mouse or key handling, so it is the disabled state
    // itself that must keep the popover closed.
    menu->controller()->show();
    EXPECT_FALSE(menu->popover()->isOpen());
}

TEST_F(InputTest, ReadOnlyFieldTakesNoFocusUnlessItIsADropDown)
{
    UiInput *plain = add({.readOnly = true});
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    // Both widgets are checked because an input can take the focus in either: an editable one in
    // its line edit, a drop-down in the field around it.
    EXPECT_FALSE(plain->lineEdit()->hasFocus());
    EXPECT_FALSE(plain->field()->hasFocus());

    // The plain read-only input is still in the window before this one, so Tab has to pass over it
    // to reach the drop-down.
    UiInput *dropDown = add({.readOnly = true, .menuBuilder = menuRows});
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(dropDown->field()->hasFocus());
    // The press alone must not open the menu; it opens on the release.
    QTest::keyPress(dropDown->field(), Qt::Key_Space);
    EXPECT_FALSE(dropDown->menuButton()->popover()->isOpen());
    QTest::keyRelease(dropDown->field(), Qt::Key_Space);
    ASSERT_TRUE(dropDown->menuButton()->popover()->isOpen());
    PopoverMenu *menu = dropDown->menuButton()->popover()->menu();
    EXPECT_EQ(menu->mode(), PopoverMenu::Mode::takesKeyboard);
    // The open menu takes the keyboard, so Escape goes to it and not to the field. Press and
    // release are both sent, as for a real key.
    QTest::keyPress(menu, Qt::Key_Escape);
    QTest::keyRelease(menu, Qt::Key_Escape);
    EXPECT_FALSE(dropDown->menuButton()->popover()->isOpen());

    // A click anywhere on the field opens it, on the chevron too.
    auto *chevron = dropDown->findChild<UiInputIconButton *>();
    ASSERT_NE(chevron, nullptr);
    // Looks up the topmost widget at the chevron's centre and clicks that, with the point mapped
    // to its own coordinates. Clicking the chevron directly would pass even if something covering
    // it took the real clicks.
    const QPoint onChevron = chevron->mapTo(&window, chevron->rect().center());
    QTest::mouseClick(window.childAt(onChevron), Qt::LeftButton, {},
                      window.childAt(onChevron)->mapFrom(&window, onChevron));
    EXPECT_TRUE(dropDown->menuButton()->popover()->isOpen());
    dropDown->menuButton()->controller()->hide();

    // Back to an editable field with a chevron; the text field takes the focus again.
    dropDown->setReadOnly(false);
    EXPECT_EQ(dropDown->lineEdit()->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(dropDown->menuButton(), nullptr);
}

// A drop-down with the keyboard on it looks as a focused text field does; its menu marks the
// row that reads what the field shows and opens with the keyboard on it.
TEST_F(InputTest, DropDownShowsTheKeyboardAndOpensOnItsCurrentChoice)
{
    UiInputController controller({.text = QString("Medium")});
    // Builds its rows with the same wording as the controller's text, since the current row is
    // found by comparing what it reads with what the field shows.
    const auto rows = [](const PopoverMenuContentBuilderParams &) {
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        for (const char *text : {"Low", "Medium", "High"}) {
            auto *row = new UiMenuListItem(QString::fromLatin1(text));
            row->setOnTap([] {});
            column->addWidget(row);
        }
        return list;
    };
    UiInput *dropDown = add({.controller = &controller, .readOnly = true, .menuBuilder = rows});
    // Taken before the field gets the focus, with the same text and theme, so a difference in the
    // later picture comes from the focus mark.
    const QImage idle = dropDown->grab().toImage();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(dropDown->field()->hasFocus());
    EXPECT_EQ(dropDown->look().border->color, UiTheme::of(dropDown)->colorScheme().accent().main);
    EXPECT_NE(dropDown->grab().toImage(), idle) << "no mark of the keyboard on the field";

    QTest::keyPress(dropDown->field(), Qt::Key_Space);
    QTest::keyRelease(dropDown->field(), Qt::Key_Space);
    ASSERT_TRUE(dropDown->menuButton()->popover()->isOpen());
    PopoverMenu *menu = dropDown->menuButton()->popover()->menu();
    // Collects every row marked as current, so the comparison also fails if a second row is
    // marked.
    QStringList current;
    for (const UiMenuListItem *row : menu->findChildren<UiMenuListItem *>())
        if (row->isCurrent())
            current << row->text();
    EXPECT_EQ(current, QStringList{"Medium"});
    auto *focused = qobject_cast<UiMenuListItem *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), "Medium");
    // Down from "Medium" must land on "High". This shows that the arrow keys start from the
    // current row and not from the top of the list.
    QTest::keyClick(focused, Qt::Key_Down);
    focused = qobject_cast<UiMenuListItem *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), "High");
    dropDown->menuButton()->controller()->hide();
}

TEST_F(InputTest, FieldFollowsTheThemeScale)
{
    UiInput *input = add({.label = "Pool"});
    // 2 × (10 / 2 + 10) + 18 = 48, the same sum as below with the values for scale 1.
    EXPECT_EQ(input->field()->height(), 48);
    provider->controller()->setTheme(UiTheme::blueNight(0.75));
    // The new theme changes the field's size, and the layout only applies that when its events are
    // handled. The sum below comes to 34.125, which is rounded up to 35 so that the line is not
    // cut.
    QCoreApplication::processEvents();
    // 2 × (V/2 + 2·u2) + the line: V = 18 × 0.75² / 1.8, the line 13.5.
    EXPECT_EQ(input->field()->height(), int(std::ceil(2 * (5.625 / 2 + 7.5) + 13.5)));
    EXPECT_EQ(input->look().fill, UiTheme::of(input)->colorScheme().bg().color());
}

} // namespace

TEST_F(InputTest, CodeSetTextLeavesNoCursorUntilTheUserPutsOneAndACodeSetCursorReachesTheField)
{
    UiInputController controller;
    UiInput *input = add({.controller = &controller});
    // Text set without a selection leaves the controller with none, which is different from a
    // cursor at position 0.
    controller.controller()->setText("pool");
    EXPECT_EQ(controller.controller()->selection(), std::nullopt);

    QTest::mouseClick(input->field(), Qt::LeftButton, {}, QPoint(30, 10));
    input->lineEdit()->setCursorPosition(2);
    EXPECT_EQ(controller.controller()->selection(), (UiTextSelection{2, 2}));
    // QLineEdit takes a start and a length, the controller keeps two positions: start 1 with
    // length 2 becomes {1, 3}. The typed "x" then replaces "oo" in "pool", giving "pxl" with the
    // cursor after it at 2.
    input->lineEdit()->setSelection(1, 2);
    EXPECT_EQ(controller.controller()->selection(), (UiTextSelection{1, 3}));
    QTest::keyClicks(input->lineEdit(), "x");
    EXPECT_EQ(controller.text(), "pxl");
    EXPECT_EQ(controller.controller()->selection(), (UiTextSelection{2, 2}));

    other->setFocus();
    EXPECT_EQ(controller.controller()->selection(), (UiTextSelection{2, 2})) << "kept when the focus goes";
    // The field has no focus here, yet text and cursor set together on the controller must both
    // reach the line edit.
    controller.controller()->setText("a{b}c", UiTextSelection{4, 4});
    EXPECT_EQ(input->lineEdit()->text(), "a{b}c");
    EXPECT_EQ(input->lineEdit()->cursorPosition(), 4);
    controller.controller()->setText("reset");
    EXPECT_EQ(controller.controller()->selection(), std::nullopt);
}

TEST_F(InputTest, SpansColourTheirPiecesOfTheText)
{
    const QColor mark(255, 0, 0);
    // The callback reads this by reference, so changing it recolours nothing until the spans are
    // asked for again, by refreshSpans() or by a change of the text.
    UiInputController controller({.text = QString("aaa{ip}")});
    bool marked = true;
    UiInput *input =
        add({.controller = &controller, .spans = [&](const QString &text) {
                 // "aaa{ip}" is split at index 3 into "aaa", left in the normal colour, and the
                 // child "{ip}", which carries the mark. The pieces together must give the whole
                 // text. Each text in this test has a brace, so the index is never -1.
                 const int at = text.indexOf('{');
                 UiTextSpan span{.text = text.left(at)};
                 span.children.push_back(
                     {.text = text.mid(at),
                      .style = UiTextStyle{.color = marked ? std::optional(mark) : std::nullopt}});
                 return span;
             }});
    // Searches the painted line edit for a single clearly red pixel. The limits leave room for the
    // paler edge pixels that smoothed glyphs have.
    const auto hasMark = [&] {
        const QImage image = input->lineEdit()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 60)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasMark());
    marked = false;
    input->refreshSpans();
    EXPECT_FALSE(hasMark());
    // No refreshSpans() this time: the typed letter alone has to bring the colour back.
    marked = true;
    QTest::mouseClick(input->field(), Qt::LeftButton, {}, QPoint(30, 10));
    QTest::keyClicks(input->lineEdit(), "b");
    EXPECT_TRUE(hasMark()) << "asked again as the text changes";
}
