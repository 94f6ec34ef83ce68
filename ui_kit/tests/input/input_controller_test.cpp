/*
 * Checks the input controller on its own, with bare line edits in place of the full field widget.
 * The first tests call validate() and edit() directly and read the result from error() and the
 * changed signal. The ownership test lets controllers go out of scope and looks at what was
 * deleted with them. The SubmitTest cases attach focus nodes to line edits in a shown window,
 * since submitting and leaving a field act on the real keyboard focus.
 */
#include "ui_components/input/ui_input_controller.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The counter goes up on each run, also when the text is accepted, so a test can tell a validator
// that passed from one that was not asked. It is held by pointer and must outlive the validator.
UiInputValidator rejectEmpty(const QString &message, int *calls = nullptr)
{
    return [message, calls](const QString &text) -> std::optional<QString> {
        if (calls)
            ++*calls;
        return text.isEmpty() ? std::optional(message) : std::nullopt;
    };
}

TEST(InputController, FirstRejectingValidatorWinsAndStopsTheRest)
{
    int secondCalls = 0;
    UiInputController controller(
        {.validators = {rejectEmpty("validation.required"), rejectEmpty("second", &secondCalls)}});
    int notified = 0;
    QObject::connect(&controller, &UiInputController::changed, [&] { ++notified; });
    EXPECT_EQ(controller.validate(), QString("validation.required"));
    EXPECT_EQ(controller.error(), QString("validation.required"));
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(notified, 1);

    // The text is still empty, so the second validator is again not reached. edit("x") then judges
    // the text at once because a message shows, which is the second validator's first call, and
    // validate() makes the other: 2 in all.
    EXPECT_EQ(controller.validate(), QString("validation.required"));
    controller.edit("x");
    EXPECT_EQ(controller.validate(), std::nullopt);
    EXPECT_EQ(secondCalls, 2);

    UiInputController none;
    EXPECT_EQ(none.validate(), std::nullopt);
}

// A number field that starts with "--" (no value) shows its message at once; what is typed over it
// is judged as it changes while a message shows, and so is what follows the message (a button it
// blocks). With no message shown, typing on brings none until the field is left or submitted.
TEST(InputController, AShownMessageFollowsTheTextAsItChanges)
{
    const UiInputValidator number = [](const QString &text) -> std::optional<QString> {
        bool ok = false;
        text.toDouble(&ok);
        return ok ? std::nullopt : std::optional<QString>("Enter a number");
    };
    // toInt() gives 0 for text that is no number, so this one accepts "x" and "--" and leaves them
    // to the validator before it.
    const UiInputValidator atMost256 = [](const QString &text) -> std::optional<QString> {
        return text.toInt() > 256 ? std::optional<QString>("256 at most") : std::nullopt;
    };
    UiInputController controller({.text = QString("--"), .validators = {number, atMost256}});
    // Read inside the signal handler, so the test also proves that error() already holds the new
    // message when changed is emitted.
    bool blocked = false;
    QObject::connect(&controller, &UiInputController::changed,
                     [&] { blocked = controller.error().has_value(); });
    controller.validate();
    // The rows run in order on one controller and each starts from the state the last one left.
    // "300" appears twice for that reason: typed with no message showing it passes silently, and
    // only the validation brings "256 at most". From there "2570" and "x" are judged without one.
    const struct {
        const char *text;
        bool validate; // the field left or submitted after the change
        std::optional<QString> message;
    } steps[] = {
        {"3", false, std::nullopt},     {"300", false, std::nullopt},   {"300", true, "256 at most"},
        {"2570", false, "256 at most"}, {"x", false, "Enter a number"}, {"3", false, std::nullopt},
    };
    for (const auto &step : steps) {
        controller.edit(step.text);
        if (step.validate)
            controller.validate();
        EXPECT_EQ(controller.error(), step.message) << step.text;
        EXPECT_EQ(blocked, step.message.has_value()) << step.text;
    }
}

TEST(InputController, OwnsItsTextButNotAFocusNodeItWasGiven)
{
    // Declared outside the inner block so that it outlives the controller using it; the QPointers
    // turn null once their objects are deleted.
    UiFocusNode ownNode;
    QPointer<UiTextEditingController> givenText = new UiTextEditingController("abc");
    QPointer<UiFocusNode> createdNode;
    QPointer<UiTextEditingController> createdText;
    {
        UiInputController withNode({.controller = givenText, .focusNode = &ownNode});
        EXPECT_EQ(withNode.text(), "abc");
        EXPECT_EQ(withNode.focusNode(), &ownNode);
        UiInputController plain({.text = QString("initial")});
        EXPECT_EQ(plain.text(), "initial");
        createdNode = plain.focusNode();
        createdText = plain.controller();
    }
    EXPECT_TRUE(givenText.isNull());
    EXPECT_TRUE(createdNode.isNull());
    EXPECT_TRUE(createdText.isNull());
    // The node given in lives on and no longer reaches the deleted controller.
    QLineEdit field;
    ownNode.attach(&field);
    field.show();
    field.setFocus();
    field.clearFocus();
}

class SubmitTest : public testing::Test {
protected:
    SubmitTest()
    {
        first.setParent(&window);
        second.setParent(&window);
        second.move(0, 40);
        window.show();
        // EXPECT, because ASSERT contains a return that a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Must stay declared before the line edits: members are destroyed in reverse order, so the
    // fields leave their parent before it could try to delete them.
    QWidget window;
    QLineEdit first;
    QLineEdit second;
};

TEST_F(SubmitTest, InvalidSubmitKeepsTheFocusAndReportsNothing)
{
    std::vector<QString> submitted;
    UiInputController controller({
        .onSubmitted = [&](const QString &text) { submitted.push_back(text); },
        .validators = {rejectEmpty("validation.required")},
    });
    controller.focusNode()->attach(&first);
    controller.focusNode()->requestFocus();
    controller.submit();
    EXPECT_TRUE(first.hasFocus());
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(controller.error(), QString("validation.required"));
}

TEST_F(SubmitTest, ValidSubmitMovesTheFocusToTheNextInputOrAway)
{
    std::vector<QString> submitted;
    auto record = [&](const QString &text) { submitted.push_back(text); };
    // Built before the head because the head's options take its address. It has no next input
    // itself, so submitting it leaves no widget with the focus.
    UiInputController last({.onSubmitted = record, .text = QString("pool")});
    UiInputController head({.nextInput = &last, .onSubmitted = record, .text = QString("url")});
    head.focusNode()->attach(&first);
    last.focusNode()->attach(&second);

    head.focusNode()->requestFocus();
    head.submit();
    EXPECT_TRUE(second.hasFocus());
    last.submit();
    EXPECT_EQ(submitted, (std::vector<QString>{"url", "pool"}));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(SubmitTest, FocusLossValidatesEvenWithoutAnEdit)
{
    int lost = 0;
    UiInputController required(
        {.onFocusLost = [&] { ++lost; }, .validators = {rejectEmpty("validation.required")}});
    required.focusNode()->attach(&first);
    first.setFocus();
    EXPECT_FALSE(required.error());
    // A plain Qt focus change with no edit() or submit() before it, so the message can only come
    // from the focus node reporting the loss.
    second.setFocus();
    EXPECT_EQ(required.error(), QString("validation.required"));
    EXPECT_EQ(lost, 1);
}

} // namespace
