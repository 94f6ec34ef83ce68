#include "support/ui_focus_trap.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/dialog/ui_dialog.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/dialog/ui_dialog_wrapper.h"
#include "ui_components/input/ui_input.h"

#include "test_event_loop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

UiBoxDecoration panel(const UiTheme &theme)
{
    return {.color = theme.colorScheme().bg().overlayColor(),
            .borderRadius = UiBorderRadius::circular(3 * theme.size().u1()),
            .shadows = theme.shadow().panel};
}

class DialogTest : public testing::Test {
protected:
    DialogTest()
    {
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        nested = new QWidget(new QWidget(&window));
        window.resize(640, 480);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // A dialog a test leaves open goes before its test's fields do: its result lands while they
    // are still there.
    ~DialogTest() override
    {
        if (UiDialogRoute *route = window.findChild<UiDialogRoute *>()) {
            delete route;
            waitUntil([&] { return finished; });
        }
    }

    // Starts a dialog and waits until it has come in.
    UiDialogRoute *open(UiDialogOptions options, UiDialogBuilderOf<int> builder,
                        UiDialogBuilderOf<int> footer = {})
    {
        options.containerDecorationGetter = panel;
        result.reset();
        finished = false;
        running = run(std::move(options), std::move(builder), std::move(footer));
        UiDialogRoute *route = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            route = window.findChild<UiDialogRoute *>();
            return route && route->wrapper()->isVisible();
        }));
        return route;
    }

    QCoro::Task<void> run(UiDialogOptions options, UiDialogBuilderOf<int> builder,
                          UiDialogBuilderOf<int> footer)
    {
        result =
            co_await showUiDialog<int>(nested, std::move(options), std::move(builder), std::move(footer));
        finished = true;
    }

    static UiDialogBuilderOf<int> label(const QString &text, int width = 200)
    {
        return [text, width](const UiDialogCloseOf<int> &) {
            auto *content = new QLabel(text);
            content->setFixedSize(width, 40);
            return content;
        };
    }

    QWidget window;
    UiThemeProvider *provider;
    QWidget *nested;
    QCoro::Task<void> running;
    std::optional<int> result;
    bool finished = false;
};

TEST_F(DialogTest, CloseButtonGivesNoResultAfterTheClosingTransition)
{
    UiDialogRoute *route = open({.title = "Reboot"}, label("Reboot 3 devices?"));
    // Opened from a nested widget, it still covers the whole window, as a layer inside it.
    EXPECT_FALSE(route->isWindow());
    EXPECT_EQ(route->geometry(), window.rect());
    QPointer<UiDialogRoute> alive(route);
    QTest::mouseClick(route->wrapper()->closeButton(), Qt::LeftButton);
    testing_support::spin(std::chrono::milliseconds(100));
    EXPECT_FALSE(finished) << "still closing";
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, std::nullopt);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(DialogTest, AClosingDialogNoLongerHoldsTheWindowAndLeavesItOnceFadedOut)
{
    QLabel *content = nullptr;
    UiDialogRoute *route = open({}, [&](const UiDialogCloseOf<int> &) {
        content = new QLabel("a");
        return content;
    });
    EXPECT_EQ(UiDialogRoute::holding(window), route);
    QTest::keyClick(route, Qt::Key_Escape);
    EXPECT_TRUE(route->isVisible()) << "fading out";
    EXPECT_EQ(UiDialogRoute::holding(window), nullptr);

    QPointer<UiDialogRoute> alive(route);
    QPointer<QLabel> held(content);
    // A turn of the loop at a time, up to the one where the fade ends: its deletion comes on a
    // later turn, which an event loop run within this one would put off. Nothing found through
    // the window meanwhile is a dialog that has gone.
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (alive && alive->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(alive) << "deleted in the turn its fade ended";
    EXPECT_EQ(window.findChild<UiDialogRoute *>(), nullptr);
    EXPECT_FALSE(held && window.isAncestorOf(held));
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(alive.isNull());
}

TEST_F(DialogTest, WithoutADecorationTheBoxHasTheKitsDialogLook)
{
    running = run({}, label("a"), {});
    UiDialogRoute *route = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        route = window.findChild<UiDialogRoute *>();
        return route && route->wrapper()->isVisible();
    }));
    const UiThemePtr theme = UiTheme::light(1);
    EXPECT_EQ(route->wrapper()->decoration().color, theme->colorScheme().bg().overlayColor());
    // In the content's left padding, the box's fill shows as such (not black).
    const QRect box = route->wrapper()->geometry();
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(box.left() + 3, box.center().y()), theme->colorScheme().bg().overlayColor());
    // Outside the box the window shows through the barrier, darkened.
    const QColor barrier = shot.pixelColor(box.left() - 40, box.center().y());
    EXPECT_GT(barrier.value(), 100);
    EXPECT_LT(barrier.value(), 200);
}

TEST_F(DialogTest, EscapeClosesWithoutAResult)
{
    UiDialogRoute *route = open({}, label("a"));
    QTest::keyClick(route, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, std::nullopt);
}

TEST_F(DialogTest, CloseWithAValueReturnsIt)
{
    QPushButton *ok = nullptr;
    open({}, [&](const UiDialogCloseOf<int> &close) {
        ok = new QPushButton("OK");
        QObject::connect(ok, &QPushButton::clicked, [close] { close(42); });
        return ok;
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton); // a second close is ignored
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, 42);
}

TEST_F(DialogTest, HeaderOnlyWithATitleAndItsSuffixAtTheEnd)
{
    UiDialogRoute *plain = open({.title = ""}, label("no header"));
    EXPECT_EQ(plain->wrapper()->header(), nullptr);
    EXPECT_EQ(plain->wrapper()->width(), 200 + 2 * 30) << "as wide as its content";
    plain->close({});
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    auto *suffix = new QLabel("3");
    suffix->setFixedSize(20, 20);
    UiDialogRoute *titled =
        open({.title = "Pools", .titleIcon = lineIcon(0xEBCA), .titleSuffix = suffix, .width = 500.0},
             label("content"));
    UiDialogWrapper *wrapper = titled->wrapper();
    ASSERT_NE(wrapper->header(), nullptr);
    EXPECT_EQ(wrapper->width(), 500);
    EXPECT_EQ(wrapper->header()->height(), 70); // 10·u2 and its margins
    // The suffix ends 3·u2 before the header's right margin of 6·u2.
    EXPECT_EQ(suffix->mapTo(wrapper, QPoint(suffix->width(), 0)).x(), 500 - 30 - 15);

    // The open dialog follows a change of the appearance scale.
    provider->controller()->setTheme(UiTheme::dark(0.5));
    EXPECT_EQ(wrapper->header()->height(), 35);
    EXPECT_EQ(wrapper->closeButton()->y(), 8); // 3·u2, rounded
}

TEST_F(DialogTest, FixedHeightStretchesTheContentAndKeepsTheFooterAtTheBottom)
{
    UiDialogRoute *route = open({.height = 400.0}, label("body"),
                                [](const UiDialogCloseOf<int> &) { return new QLabel("footer"); });
    UiDialogWrapper *wrapper = route->wrapper();
    EXPECT_EQ(wrapper->height(), 400);
    ASSERT_NE(wrapper->footer(), nullptr);
    EXPECT_EQ(wrapper->footer()->geometry().bottom() + 1, 400);
}

TEST_F(DialogTest, CloseButtonOffsetMovesItFromItsPlace)
{
    UiDialogRoute *normal = open({}, label("a"));
    const QRect at = normal->wrapper()->closeButton()->geometry();
    EXPECT_EQ(at.top(), 15);
    EXPECT_EQ(normal->wrapper()->width() - at.right() - 1, 10);
    normal->close({});
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    UiDialogRoute *moved = open({.closeButtonOffset = QPointF(4, 8)}, label("a"));
    // Its distance from the right edge is 2·u2 − x.
    EXPECT_EQ(moved->wrapper()->closeButton()->geometry().topLeft(), at.topLeft() + QPoint(4, 8));
}

TEST_F(DialogTest, KeyboardVisitsContentFooterHeaderThenTheCloseButton)
{
    auto *headerButton = new UiButton("?");
    headerButton->setOnPressed([] {});
    UiButton *content = nullptr;
    UiButton *footer = nullptr;
    UiDialogRoute *route = open(
        {.title = "Order", .titleSuffix = headerButton},
        [&](const UiDialogCloseOf<int> &) {
            content = new UiButton("content");
            content->setOnPressed([] {});
            return content;
        },
        [&](const UiDialogCloseOf<int> &) {
            footer = new UiButton("footer");
            footer->setOnPressed([] {});
            return footer;
        });
    content->setFocus();
    ASSERT_TRUE(content->hasFocus());
    // After the close button the keyboard comes round to the content, never to the window below.
    for (QWidget *next :
         {static_cast<QWidget *>(footer), static_cast<QWidget *>(headerButton),
          static_cast<QWidget *>(route->wrapper()->closeButton()), static_cast<QWidget *>(content)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(DialogTest, ControlsMadeAfterTheDialogCameInTakeTheirPlaceInTheOrder)
{
    UiButton *first = nullptr;
    UiButton *footer = nullptr;
    UiDialogRoute *route = open(
        {.title = "Late"},
        [&](const UiDialogCloseOf<int> &) {
            auto *content = new QWidget;
            content->setLayout(new QVBoxLayout);
            first = new UiButton("first");
            first->setOnPressed([] {});
            content->layout()->addWidget(first);
            return content;
        },
        [&](const UiDialogCloseOf<int> &) {
            footer = new UiButton("footer");
            footer->setOnPressed([] {});
            return footer;
        });
    // Rows that come later stand behind the close button in the window's focus chain, each with
    // a text that Tab passes over.
    QList<QWidget *> expected{first};
    for (int row = 0; row < 3; ++row) {
        auto *text = new QLabel(QStringLiteral("row %1").arg(row));
        auto *button = new UiButton(QStringLiteral("row %1").arg(row));
        button->setOnPressed([] {});
        first->parentWidget()->layout()->addWidget(text);
        first->parentWidget()->layout()->addWidget(button);
        expected.append(button);
    }
    expected += {footer, route->wrapper()->closeButton(), first};
    // A menu of the content is a window of its own: no stop of the dialog's order.
    auto *menu = new QWidget(first->parentWidget(), Qt::Popup);
    menu->setFocusPolicy(Qt::StrongFocus);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                warnings.append(message);
        });
    ASSERT_TRUE(waitUntil([&] { return expected[3]->isVisible(); }));
    first->setFocus();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("setTabOrder")).isEmpty())
        << warnings.join('\n').toStdString();
}

// Two buttons, "answer-1" and "answer-2", each closing the dialog with its number.
UiDialogBuilderOf<int> answers()
{
    return [](const UiDialogCloseOf<int> &close) {
        auto *buttons = new QWidget;
        auto *row = new QHBoxLayout(buttons);
        for (int answer : {1, 2}) {
            auto *button = new UiButton(QString::number(answer));
            button->setObjectName(QStringLiteral("answer-%1").arg(answer));
            button->setOnPressed([close, answer] { close(answer); });
            row->addWidget(button);
        }
        return buttons;
    };
}

TEST_F(DialogTest, TheDefaultControlHasTheKeyboardOnceInSoThatEnterPressesIt)
{
    const UiDialogBuilderOf<int> footer = answers();
    UiDialogRoute *route = open({.defaultControl = QStringLiteral("answer-2")}, label("a"), footer);
    ASSERT_EQ(QApplication::focusWidget(), route->findChild<QWidget *>(QStringLiteral("answer-2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, 2);

    // Without one the layer keeps the keyboard and Enter answers nothing.
    route = open({}, label("a"), footer);
    EXPECT_EQ(QApplication::focusWidget(), route);
    QTest::keyClick(route, Qt::Key_Return);
    EXPECT_FALSE(finished);
}

TEST_F(DialogTest, EnterTypedWhileTheDialogComesInPressesTheDefaultControl)
{
    running = run({.containerDecorationGetter = panel, .defaultControl = QStringLiteral("answer-2")},
                  label("a"), answers());
    auto *route = window.findChild<UiDialogRoute *>();
    ASSERT_TRUE(route);
    ASSERT_FALSE(route->wrapper()->isVisible()) << "the dialog is still coming in";
    // The key goes up where the keyboard is by then, as a real key does.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(result, 2);
}

TEST_F(DialogTest, TextTypedWhileTheDialogComesInReachesItsFieldInOrder)
{
    // The field takes the keyboard a turn after the dialog is in.
    UiInputController input;
    running = run(
        {.containerDecorationGetter = panel},
        [&](const UiDialogCloseOf<int> &) { return new UiInput({.controller = &input, .autofocus = true}); },
        {});
    auto *route = window.findChild<UiDialogRoute *>();
    ASSERT_TRUE(route);
    ASSERT_FALSE(route->wrapper()->isVisible()) << "the dialog is still coming in";
    // Typed fast: each key goes where the keyboard is as it comes, a turn of the loop apart.
    for (const char typed : std::string("Emulated fleet")) {
        QTest::keyClick(QApplication::focusWidget(), typed);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(waitUntil([&] { return input.text() == QStringLiteral("Emulated fleet"); }))
        << input.text().toStdString();
    EXPECT_TRUE(input.focusNode()->hasFocus());
}

TEST_F(DialogTest, AKeyItsFieldLeavesWhileTheDialogComesInGoesOnUpOnce)
{
    // Pressed as the field takes the keyboard, before the dialog lets go of what it holds: the
    // field leaves F5, which goes on up past the layer to the window, once.
    struct PressAsTheFocusComes : QObject {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::FocusIn && !std::exchange(pressed, true))
                QTest::keyClick(static_cast<QWidget *>(watched), Qt::Key_F5);
            return false;
        }
        bool pressed = false;
    };
    struct KeysReaching : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            presses += event->type() == QEvent::KeyPress;
            return false;
        }
        int presses = 0;
    };
    UiInputController input;
    PressAsTheFocusComes press;
    running = run({.containerDecorationGetter = panel},
                  [&](const UiDialogCloseOf<int> &) {
                      auto *field = new UiInput({.controller = &input, .autofocus = true});
                      field->lineEdit()->installEventFilter(&press);
                      return field;
                  },
                  {});
    KeysReaching reaching;
    window.installEventFilter(&reaching);
    ASSERT_TRUE(waitUntil([&] { return press.pressed; }));
    EXPECT_EQ(reaching.presses, 1);
}

TEST_F(DialogTest, TheWindowBelowGetsNoPointerKeysOrShortcutsUntilTheDialogIsAnswered)
{
    auto *below = new QPushButton("below", &window);
    below->setGeometry(0, 0, 640, 480);
    below->show();
    below->setFocus();
    int clicks = 0, saves = 0, escapes = 0;
    QObject::connect(below, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(new QShortcut(QKeySequence("Ctrl+S"), &window), &QShortcut::activated, [&] { ++saves; });
    QObject::connect(new QShortcut(Qt::Key_Escape, &window), &QShortcut::activated, [&] { ++escapes; });
    const auto click = [&] { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); };
    click();
    QTest::keyClick(below, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(saves, 1);

    UiDialogRoute *route = open({}, label("a"));
    EXPECT_FALSE(below->hasFocus());
    click(); // on the barrier
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(finished) << "the barrier does not close the dialog";
    // Escape is the dialog's, although the window has a shortcut for it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(escapes, 0);
    // Answered, the dialog fades out over a window that has the pointer and the keys again.
    ASSERT_TRUE(route->isVisible());
    EXPECT_TRUE(below->hasFocus()) << "the keyboard is back where it was";
    click();
    QTest::keyClick(below, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}

TEST_F(DialogTest, TheKeyboardGoesBackWhereItWasWhenAMenuHadItAsTheDialogOpened)
{
    auto *header = new QPushButton("back", &window);
    auto *list = new QPushButton("list", &window);
    header->show();
    list->show();
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    // A menu entry opens the dialog, and the menu closes after it.
    QPushButton menu("import", nullptr);
    menu.setWindowFlags(Qt::Popup);
    menu.show();
    menu.setFocus();
    ASSERT_TRUE(waitUntil([&] { return menu.hasFocus(); }));
    open({}, label("a"));
    menu.close();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(list->hasFocus()) << "the keyboard is back where it was in the window";
}

// A header's button above a list, clicked, leaves the keyboard in the list: once the dialog is
// answered the list has it again, so that its keys work at once. Pressed from the keyboard, the
// button had it and takes it back.
TEST_F(DialogTest, AClickLeavesTheKeyboardWhereItWasOnceTheDialogIsAnswered)
{
    auto *list = new QPushButton("list", &window);
    auto *header = new UiButton("settings", &window);
    header->setOnPressed([&] { running = run({.containerDecorationGetter = panel}, label("a"), {}); });
    header->move(300, 0);
    list->show();
    header->show();
    const auto askAndAnswer = [&](const std::function<void()> &press) {
        finished = false;
        press();
        ASSERT_TRUE(waitUntil([&] {
            auto *route = window.findChild<UiDialogRoute *>();
            return route && route->wrapper()->isVisible();
        }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return finished; }));
    };
    list->setFocus();
    askAndAnswer([&] { QTest::mouseClick(header, Qt::LeftButton); });
    EXPECT_EQ(QApplication::focusWidget(), list);
    header->setFocus();
    askAndAnswer([&] { QTest::keyClick(header, Qt::Key_Space); });
    EXPECT_EQ(QApplication::focusWidget(), header);

    // In a layer over the window (a drawer), the control clicked takes the keyboard, though
    // another of the layer's had it.
    auto *drawer = new QWidget(&window);
    new UiFocusTrap(drawer, [] { return true; });
    auto *other = new QPushButton("other", drawer);
    auto *clear = new UiButton("clear", drawer);
    clear->setOnPressed([&] { running = run({.containerDecorationGetter = panel}, label("b"), {}); });
    clear->move(100, 0);
    drawer->setGeometry(0, 100, 300, 100);
    drawer->show();
    other->setFocus();
    askAndAnswer([&] { QTest::mouseClick(clear, Qt::LeftButton); });
    EXPECT_EQ(QApplication::focusWidget(), clear);
}

TEST_F(DialogTest, WithTheAskerGoneTheKeyboardGoesToWhatIsLeftAroundIt)
{
    // A chip of a bar asks; while the dialog is open the bar is made anew without it.
    auto *bar = new QWidget(&window);
    auto *chip = new UiButton("chip", bar);
    chip->setOnPressed([] {});
    bar->show();
    chip->setFocus();
    UiDialogRoute *route = open({}, label("Save the filters?"));
    delete chip;
    route->close({});
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(QApplication::focusWidget(), bar) << "the keys of the screen around it work at once";
}

// The outer dialog's "remove" asks an inner question first, as the import dialog asks before it
// drops a file; `removed` drops the button once answered, as a removed file's card goes.
TEST_F(DialogTest, AfterANestedQuestionTheKeyboardIsBackInTheDialogBelow)
{
    auto *header = new QPushButton("header", &window);
    header->show();
    QCoro::Task<void> asking;
    bool asked = false;
    bool removed = false;
    QPointer<UiButton> remove;
    UiDialogRoute *outer = open({.title = "Import"}, [&](const UiDialogCloseOf<int> &) {
        auto *card = new QWidget;
        remove = new UiButton("remove", card);
        remove->setOnPressed([&] {
            asking = [](QWidget *on, bool &asked, bool removed) -> QCoro::Task<void> {
                const QPointer<QWidget> asker(on);
                co_await showUiDialog<int>(on, {}, label("sure?"));
                if (removed)
                    delete asker;
                asked = true;
            }(remove, asked, removed);
        });
        return card;
    });
    const auto ask = [&](const std::function<void()> &press) {
        asked = false;
        press();
        UiDialogRoute *inner = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const auto routes = window.findChildren<UiDialogRoute *>();
            inner = routes.size() == 2 ? routes.back() : nullptr;
            return inner && inner->wrapper()->isVisible();
        }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return asked; }));
        QApplication::processEvents();
    };
    const auto tabStaysInside = [&] {
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
            EXPECT_TRUE(outer->isAncestorOf(QApplication::focusWidget())) << i;
        }
    };
    // Pressed from the keyboard, the keyboard goes back to the control that asked.
    remove->setFocus();
    ask([&] { QTest::keyClick(remove, Qt::Key_Space); });
    EXPECT_EQ(QApplication::focusWidget(), remove);
    // Clicked, which leaves the keyboard elsewhere, too; and Tab goes round in the dialog below.
    outer->setFocus();
    ask([&] { QTest::mouseClick(remove, Qt::LeftButton); });
    EXPECT_EQ(QApplication::focusWidget(), remove);
    tabStaysInside();
    // The asker gone once answered, the dialog below takes the keyboard.
    removed = true;
    remove->setFocus();
    ask([&] { QTest::keyClick(remove, Qt::Key_Space); });
    ASSERT_TRUE(remove.isNull());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == outer; }));
    tabStaysInside();
}

// While the dialog goes, the window below is drawn as a picture once, not again at each frame:
// a long list under the dialog would otherwise paint all its rows in view at every frame.
TEST_F(DialogTest, TheWindowBelowIsNotPaintedAgainAtEachFrameOfTheTransition)
{
    struct Counting : QWidget {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent *) override { ++paints; }
        int paints = 0;
    };
    struct FrameCounter : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            frames += event->type() == QEvent::Paint;
            return false;
        }
        int frames = 0;
    };
    auto *below = new Counting(&window);
    below->setGeometry(window.rect());
    below->show();
    UiDialogRoute *route = open({.title = "Reboot"}, label("Reboot 3 devices?"));
    FrameCounter frames;
    route->installEventFilter(&frames);
    const int before = below->paints;
    route->close({});
    EXPECT_TRUE(waitUntil([&] { return finished; }));

    EXPECT_GE(frames.frames, 5) << "the transition ran frame by frame";
    // The picture and the window once the layer has gone; until the picture is in, the layer
    // keeps the last frame rather than have the window painted for it.
    EXPECT_LE(below->paints - before, 2);
}

TEST_F(DialogTest, ABoxThatShrinksLeavesNoDecorationWhereItWas)
{
    struct Painted : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
        QRegion region;
    };
    auto *content = new QLabel(QStringLiteral("Files"));
    content->setFixedSize(200, 300);
    UiDialogRoute *route = open({}, [content](const UiDialogCloseOf<int> &) { return content; });
    QApplication::processEvents();
    const QMargins outsets = route->wrapper()->decoration().outsets();
    ASSERT_GT(outsets.top(), 0);
    const QRect before = route->wrapper()->geometry();
    Painted painted;
    route->installEventFilter(&painted);
    content->setFixedSize(200, 100);
    ASSERT_TRUE(waitUntil([&] { return route->wrapper()->height() < before.height(); }));
    QApplication::processEvents();
    // The band above the old top edge, where its border and shadow lay.
    const QRect band(before.left(), before.top() - outsets.top(), before.width(), outsets.top());
    EXPECT_EQ(painted.region.intersected(band), QRegion(band));
}

TEST(DialogTransition, FadesOverAScale)
{
    EXPECT_DOUBLE_EQ(UiDialogRoute::transitionOpacity(0, false), 0);
    EXPECT_DOUBLE_EQ(UiDialogRoute::transitionOpacity(1, false), 1);
    EXPECT_DOUBLE_EQ(UiDialogRoute::transitionOpacity(0.5, true), 0) << "gone at half the exit";
    EXPECT_DOUBLE_EQ(UiDialogRoute::transitionScale(0, false), UiDialogRoute::transitionScale(0.5, true));
    EXPECT_NEAR(UiDialogRoute::transitionScale(1, false), 1, 1e-9);
}

} // namespace
