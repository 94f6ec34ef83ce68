/*
 * Drives PopoverButton inside a real Qt window and checks where its menu opens, what closes it and
 * who has the keyboard before, during and after. The fixture owns the window; a test usually adds
 * its popovers, then shows the window, then opens a menu by a click or through its controller.
 * State is read from three places that have to agree: the button's isOpen, the controller's
 * isVisible and the menu's placement. Keys and presses are sent as events, so what follows a turn
 * of the event loop is waited for rather than checked at once.
 */
#include "popover_button.h"
#include "test_event_loop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// A window with a popover button at a given place and a plain button elsewhere to press.
class PopoverFixture : public testing::Test {
protected:
    // Fills in a builder only where the test gave none, so a test can replace the button, the
    // content or both. The popover is a child of the fixture's window and covers 80 by 30 from
    // `at`: for (100, 100) its lower edge is at 130, where a menu below it starts.
    PopoverButton *addPopover(QPoint at, PopoverButton::Options options = {})
    {
        if (!options.buttonBuilder) {
            options.buttonBuilder = [](std::function<void()> open) {
                auto *button = new QPushButton("menu");
                button->setFixedSize(80, 30);
                // The button is also the connection's context, so the open callback cannot be
                // called once the button is gone.
                QObject::connect(button, &QPushButton::clicked, button, open);
                return button;
            };
        }
        if (!options.contentBuilder) {
            options.contentBuilder = [this](const PopoverMenuContentBuilderParams &params) {
                auto *content = new QWidget;
                // Read when the content is built, not when the popover is added: a test may change
                // contentSize up to the moment it opens the menu. The fixed size makes the menu's
                // own size predictable.
                content->setFixedSize(contentSize);
                auto *layout = new QVBoxLayout(content);
                auto *item = new QPushButton("item");
                QObject::connect(item, &QPushButton::clicked, item, params.close);
                layout->addWidget(item);
                // A plain pointer to the content built last. It is good only while that content
                // lives, so tests use it while its menu is open.
                lastContent = content;
                return content;
            };
        }
        auto *popover = new PopoverButton(std::move(options), &window);
        popover->setGeometry(QRect(at, QSize(80, 30)));
        return popover;
    }

    // Called after the popovers are added, since showing the window shows the children it already
    // has. A failed ASSERT here leaves only this helper, not the test that called it.
    void showWindow()
    {
        window.resize(800, 600);
        // Covers x 600 to 700 and y 20 to 50, clear of the menus that the tests open before
        // pressing it. It is null until the window is shown.
        elsewhere = new QPushButton("elsewhere", &window);
        elsewhere->setGeometry(600, 20, 100, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Through the window system, as a real press: Qt's popup handling sees it first.
    static void press(QWidget *target, QPoint at)
    {
        // For a control in a menu this is the menu's own window, for one beside it the fixture's.
        // The window must have been shown, as it has no window handle before that.
        QWidget *top = target->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
        QCoreApplication::processEvents();
    }

    // Sends the key-up alone, so that a test can look at the menu between press and release.
    static void release(QWidget *target, Qt::Key key)
    {
        QTest::keyRelease(target, key);
        QCoreApplication::processEvents();
    }

    QWidget window;
    QPushButton *elsewhere = nullptr;
    QWidget *lastContent = nullptr;
    QSize contentSize{200, 100};
};

// With the button's centre at (140, 115) and a menu 106 high, the placement sum gives x = 140 −
// 100 + 100 − 40 = 100 and y = 115 − 53 + 53 + 15 = 130: left edges in line, the menu's top on the
// button's lower edge.
TEST_F(PopoverFixture, OpensBelowTheButtonWithItsMeasuredSize)
{
    PopoverButton *popover =
        addPopover({100, 100}, {.alignment = PopoverAlignment::bottomRight(), .focusMenuOnOpen = true});
    showWindow();
    QTest::mouseClick(popover->button(), Qt::LeftButton);
    ASSERT_TRUE(popover->isOpen());
    const PopoverMenu *menu = popover->menu();
    EXPECT_TRUE(menu->isVisible());
    const QRect placed = menu->placement().geometry;
    EXPECT_EQ(placed.topLeft(), window.mapToGlobal(QPoint(100, 130)));
    EXPECT_EQ(placed.size(), QSize(200, 106)); // the content and the arrow's room
    EXPECT_EQ(menu->placement().alignment, PopoverAlignment::bottomRight());
    EXPECT_EQ(lastContent->geometry().size(), contentSize);
}

TEST_F(PopoverFixture, OpensAboveAButtonNearTheWindowBottom)
{
    // The button ends at 570, which leaves 30 pixels below it for a menu of 106. Above it there
    // are 540.
    PopoverButton *popover = addPopover({400, 540}, {.focusMenuOnOpen = true});
    showWindow();
    popover->controller()->show();
    ASSERT_TRUE(popover->isOpen());
    const PopoverMenu::Placement &placement = popover->menu()->placement();
    EXPECT_EQ(placement.alignment, PopoverAlignment::topLeft());
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1 to get the edge that touches the button.
    EXPECT_EQ(placement.geometry.bottom() + 1, window.mapToGlobal(QPoint(0, 540)).y());
}

// A tall first page opens above a button low in the window; the shorter page that follows would
// fit below, yet takes the first one's place, hanging from the same edge.
TEST_F(PopoverFixture, APageThatComesStaysOnTheSideTheMenuOpenedOn)
{
    // The menu is 306 high and the button ends at 430: the 170 pixels below are too few, the 400
    // above are enough. The later page needs 106 and would fit below, so only a remembered side
    // keeps it above.
    contentSize = {200, 300};
    PopoverButton *popover = addPopover({400, 400}, {.focusMenuOnOpen = true});
    showWindow();
    popover->controller()->show();
    ASSERT_TRUE(popover->isOpen());
    // A reference into the menu, so the checks after the resize see the new placement without
    // asking again. It holds as long as this menu is open.
    const PopoverMenu::Placement &placement = popover->menu()->placement();
    ASSERT_EQ(placement.alignment, PopoverAlignment::topLeft());
    lastContent->setFixedSize(200, 100);
    // The menu hears of the content's new size through the event loop, so the new height cannot be
    // expected right after setFixedSize.
    ASSERT_TRUE(waitUntil([&] { return placement.geometry.height() == 106; }));
    EXPECT_EQ(placement.alignment, PopoverAlignment::topLeft());
    EXPECT_EQ(placement.geometry.bottom() + 1, window.mapToGlobal(QPoint(0, 400)).y());
}

TEST_F(PopoverFixture, EscapeClosesOnKeyUpOnly)
{
    PopoverButton *popover = addPopover({100, 100}, {.focusMenuOnOpen = true});
    showWindow();
    popover->controller()->show();
    PopoverMenu *menu = popover->menu();
    ASSERT_TRUE(menu);

    // An ordinary key comes first, to show that typing into the menu does not close it.
    QTest::keyClick(menu, Qt::Key_A);
    QTest::keyPress(menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(popover->isOpen());
    // Button and controller are both asked, here and after the release, because a menu that closes
    // without telling its controller would leave the two in disagreement.
    EXPECT_TRUE(popover->controller()->isVisible());

    release(menu, Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_FALSE(popover->controller()->isVisible());
}

TEST_F(PopoverFixture, EscapeFromAControlInsideTheMenuCloses)
{
    // A row, and a field, which takes the key's release for itself unless the menu has it first.
    for (const bool field : {false, true}) {
        PopoverButton *popover =
            addPopover({100, 100}, {.contentBuilder = [field](const PopoverMenuContentBuilderParams &params) {
                           auto *content = new QWidget;
                           auto *layout = new QVBoxLayout(content);
                           if (field) {
                               layout->addWidget(new QLineEdit("--"));
                           } else {
                               auto *item = new QPushButton("item");
                               QObject::connect(item, &QPushButton::clicked, item, params.close);
                               layout->addWidget(item);
                           }
                           return content;
                       }});
        // The second pass finds the window already shown; calling showWindow again would make a
        // second `elsewhere` button.
        if (!window.isVisible())
            showWindow();
        popover->controller()->show();
        // The cast gives both branches one type: a QLineEdit pointer and a QPushButton pointer
        // have no common type that the conditional operator could find by itself.
        QWidget *control = field ? static_cast<QWidget *>(popover->menu()->findChild<QLineEdit *>())
                                 : popover->menu()->findChild<QPushButton *>();
        control->setFocus();
        QTest::keyPress(control, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(popover->isOpen()) << "field " << field;
        release(control, Qt::Key_Escape);
        EXPECT_FALSE(popover->isOpen()) << "field " << field;
        // Takes this pass's popover away before the next one puts another at the same place.
        delete popover;
    }
}

TEST_F(PopoverFixture, ArrowsStepThroughTheRowsOfAMenuWithTheKeyboardAndFieldsKeepThem)
{
    // Filled in the order of the layout: 0 and 1 are the rows, 2 is the field. The indexes below
    // hold because the menu is opened, and its content built, once.
    std::vector<QWidget *> rows;
    PopoverButton *popover = addPopover({100, 100}, {.contentBuilder =
                                                         [&](const PopoverMenuContentBuilderParams &) {
                                                             auto *content = new QWidget;
                                                             auto *layout = new QVBoxLayout(content);
                                                             for (const char *text : {"one", "two"}) {
                                                                 auto *row = new QPushButton(text);
                                                                 row->setFocusPolicy(Qt::TabFocus);
                                                                 layout->addWidget(row);
                                                                 rows.push_back(row);
                                                             }
                                                             rows.push_back(new QLineEdit);
                                                             layout->addWidget(rows.back());
                                                             return content;
                                                         },
                                                     .focusMenuOnOpen = true});
    showWindow();
    popover->controller()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->menu()));
    ASSERT_EQ(QApplication::focusWidget(), rows[2]) << "the menu's field has the keyboard";
    // Sends the key to whatever has the keyboard now and returns what has it afterwards, so each
    // check starts where the one before ended.
    const auto step = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(step(Qt::Key_Down), rows[2]) << "a field keeps its arrows";
    // The field is the last stop, so Tab goes round to the first row. From there on the arrows are
    // the menu's, as a row has no use of its own for them.
    EXPECT_EQ(step(Qt::Key_Tab), rows[0]);
    EXPECT_EQ(step(Qt::Key_Down), rows[1]);
    EXPECT_EQ(step(Qt::Key_Up), rows[0]);
    EXPECT_EQ(step(Qt::Key_Up), rows[2]) << "round from the first to the last";
    EXPECT_TRUE(popover->isOpen());
}

TEST_F(PopoverFixture, PressOutsideOrOnTheBackgroundCloses)
{
    PopoverButton *popover = addPopover({100, 100}, {.focusMenuOnOpen = true});
    showWindow();
    int outsideClicks = 0;
    QObject::connect(elsewhere, &QPushButton::clicked, [&] { ++outsideClicks; });

    popover->controller()->show();
    press(elsewhere, QPoint(10, 10));
    EXPECT_FALSE(popover->isOpen());
    // The press goes through the window system, so the open popup gets it before the button under
    // the pointer does. Sent straight to the button, it would count as a click and prove nothing.
    EXPECT_EQ(outsideClicks, 0) << "the press that closes the menu is the menu's";

    popover->controller()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->menu()));
    // Two pixels in from the corner is the layout's margin, beside the item: a press on the menu's
    // own background.
    press(lastContent, QPoint(2, 2));
    EXPECT_FALSE(popover->isOpen());
}

TEST_F(PopoverFixture, ContentClosesThroughItsParameters)
{
    PopoverButton *popover = addPopover({100, 100}, {.focusMenuOnOpen = true});
    showWindow();
    popover->controller()->show();
    QTest::mouseClick(lastContent->findChild<QPushButton *>(), Qt::LeftButton);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_FALSE(popover->controller()->isVisible());
}

TEST_F(PopoverFixture, OpensOnceDisabledNeverAndNotAfterDispose)
{
    PopoverButtonController shared;
    PopoverButton *popover = addPopover({100, 100}, {.controller = &shared});
    showWindow();
    shared.show();
    PopoverMenu *first = popover->menu();
    ASSERT_TRUE(first);
    // Showing what is already shown must keep the same menu. The pointer shows that it was not
    // replaced, the count that no second one was made beside it.
    shared.show();
    EXPECT_EQ(popover->menu(), first);
    EXPECT_EQ(window.findChildren<PopoverMenu *>().size(), 1);

    shared.hide();
    popover->setPopoverEnabled(false);
    shared.show();
    EXPECT_FALSE(popover->isOpen());

    popover->setPopoverEnabled(true);
    // Starts again from a hidden controller, so that the show after dispose is a real change from
    // hidden to shown.
    shared.hide();
    shared.dispose();
    shared.show();
    // The controller still records that it was shown; what ends with dispose is the button
    // following it.
    EXPECT_TRUE(shared.isVisible());
    EXPECT_FALSE(popover->isOpen());
}

TEST_F(PopoverFixture, PlacedAgainWhenTheContentGrows)
{
    PopoverButton *popover = addPopover({100, 100}, {.alignment = PopoverAlignment::bottomRight()});
    showWindow();
    popover->controller()->show();
    lastContent->setFixedSize(260, 150);
    // The arrow's 6 pixels come on top of the content's new height: 150 + 6 = 156.
    ASSERT_TRUE(waitUntil([&] { return popover->menu()->placement().geometry.size() == QSize(260, 156); }));
}

// A box with a shadow 23 pixels wide all round.
struct ShadowedDecoration : PlainPopoverDecoration {
    QMargins outsets() const override { return {23, 23, 23, 23}; }
};

TEST_F(PopoverFixture, AMenuAndItsShadowStayInsideTheWindow)
{
    const auto decoration = std::make_shared<ShadowedDecoration>();
    PopoverButton *popover =
        addPopover({100, 100}, {.alignment = PopoverAlignment::bottomRight(), .decoration = decoration});
    showWindow();
    // The window's area in global coordinates, the same ones the menu's geometry and placement
    // use, so that they can be compared directly.
    const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
    // Room all round: the shadow is whole.
    popover->controller()->show();
    ASSERT_TRUE(popover->isOpen());
    // With room on all sides the menu's window is the placed box grown by the full 23 pixels on
    // each side; placement().geometry itself leaves the shadow out.
    EXPECT_EQ(popover->menu()->geometry(),
              popover->menu()->placement().geometry.marginsAdded(decoration->outsets()));
    popover->controller()->hide();
    // The next opening has to be a new one, with content built at the new size, so the first menu
    // must be closed before it.
    ASSERT_TRUE(waitUntil([&] { return !popover->isOpen(); }));

    // Taller than the window: the box fills it to 8 pixels from its edges, the shadow ends at them.
    contentSize = QSize(200, 900);
    popover->controller()->show();
    ASSERT_TRUE(popover->isOpen());
    const PopoverMenu &menu = *popover->menu();
    EXPECT_TRUE(shown.contains(menu.placement().geometry));
    EXPECT_TRUE(shown.contains(menu.geometry())) << "the menu window reaches past the window";
    // The 6 is the arrow's height. Finding it above the content also shows that the menu opened
    // below its button, since a menu above has that room at its bottom.
    EXPECT_EQ(menu.content()->mapToGlobal(QPoint(0, 0)).y(), menu.placement().geometry.top() + 6)
        << "the content stays in the box, below the arrow's room";
}

TEST_F(PopoverFixture, MenuThatLeavesTheKeyboardKeepsTheFieldFocused)
{
    PopoverButton::Options options{.focusMenuOnOpen = false};
    QLineEdit *field = nullptr;
    // The open callback is ignored, so only the controller opens this menu. `field` is set when
    // the builder runs, which must be before the test uses it.
    options.buttonBuilder = [&field](std::function<void()>) {
        field = new QLineEdit;
        return field;
    };
    PopoverButton *popover = addPopover({100, 100}, std::move(options));
    showWindow();
    field->setFocus();
    popover->controller()->show();
    ASSERT_TRUE(popover->isOpen());
    EXPECT_EQ(popover->menu()->mode(), PopoverMenu::Mode::leavesKeyboard);
    QTest::keyClicks(field, "abc");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(popover->isOpen());

    // This menu is no Qt popup, so Qt does not hand it presses made elsewhere. It has to notice
    // this one by watching the application.
    press(elsewhere, QPoint(10, 10));
    EXPECT_FALSE(popover->isOpen());
}

TEST_F(PopoverFixture, EscapeInTheFieldUnderAMenuThatLeavesTheKeyboardClosesOnlyTheMenu)
{
    // The field sits in a layer that closes on Escape (as a dialog does), under a window whose
    // shortcut takes Escape too: neither may see the key that closes the menu.
    struct Layer : QWidget {
        int escapes = 0;
        bool event(QEvent *event) override
        {
            // Qt asks with ShortcutOverride before it tries shortcuts. Accepting it claims the
            // key, which then arrives as a KeyPress instead of firing the window's shortcut.
            const bool escape =
                (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
            if (!escape)
                return QWidget::event(event);
            // Adds 1 for the KeyPress and 0 for the ShortcutOverride before it, so one stroke of
            // the key counts once.
            escapes += event->type() == QEvent::KeyPress;
            event->accept();
            return true;
        }
    };
    auto *layer = new Layer;
    int shortcuts = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    PopoverButton::Options options{.focusMenuOnOpen = false};
    QLineEdit *field = nullptr;
    options.buttonBuilder = [&field, layer](std::function<void()>) {
        // As the layer's child, the field passes on keys it does not use, Escape among them. An
        // Escape the menu failed to take would therefore reach the layer and be counted.
        field = new QLineEdit(layer);
        return layer;
    };
    PopoverButton *popover = addPopover({100, 100}, std::move(options));
    showWindow();
    field->setFocus();
    popover->controller()->show();
    ASSERT_EQ(popover->menu()->mode(), PopoverMenu::Mode::leavesKeyboard);

    QTest::keyPress(field, Qt::Key_Escape);
    EXPECT_TRUE(popover->isOpen()) << "it closes on the key-up";
    release(field, Qt::Key_Escape);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(layer->escapes, 0);
    EXPECT_EQ(shortcuts, 0);

    // With the menu gone, Escape is the layer's again.
    QTest::keyClick(field, Qt::Key_Escape);
    // Shows that the zeros above were the menu's doing: the same key on the same field now
    // arrives. The shortcut stays at 0 because the layer claims the key first.
    EXPECT_EQ(layer->escapes, 1);
    EXPECT_EQ(shortcuts, 0);
}

// The shortcuts of the window below a menu, bound as a screen binds its keys (to itself and
// what lies in it, menus included): none may fire for a key typed into a menu.
struct ScreenKeys {
    explicit ScreenKeys(QWidget *screen)
    {
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Up),
                                         QKeySequence(Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_A)}) {
            auto *shortcut = new QShortcut(keys, screen);
            // This context covers the screen's children, and Qt counts pop-ups among them though
            // they are windows of their own. With a narrower one the shortcuts could not fire from
            // a menu, and a count of 0 would say nothing.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            // The lambda keeps `this`, so the object has to stay where it is for as long as keys
            // are sent.
            QObject::connect(shortcut, &QShortcut::activated, [this] { ++fired; });
        }
    }
    int fired = 0;
};

// Rows as a menu's rows are: reached by Tab, picked by Return.
QPushButton *menuRow(const QString &text, std::function<void()> pick)
{
    auto *row = new QPushButton(text);
    row->setFocusPolicy(Qt::TabFocus);
    // Without autoDefault a QPushButton is clicked by Space but not by Return.
    row->setAutoDefault(true);
    // An empty std::function throws when called, so a row without a pick is left unconnected and
    // its caller may connect it.
    if (pick)
        QObject::connect(row, &QPushButton::clicked, row, std::move(pick));
    return row;
}

TEST_F(PopoverFixture, AMenuTakesTheKeyboardFromTheWindowBelow)
{
    ScreenKeys keys(&window);
    std::vector<QWidget *> rows;
    QString picked;
    PopoverButton *popover =
        addPopover({100, 100}, {.contentBuilder = [&](const PopoverMenuContentBuilderParams &) {
                       auto *content = new QWidget;
                       auto *layout = new QVBoxLayout(content);
                       for (const char *text : {"one", "two"}) {
                           rows.push_back(menuRow(text, [&picked, text] { picked = text; }));
                           layout->addWidget(rows.back());
                       }
                       return content;
                   }});
    showWindow();
    // The keyboard starts in the window below, so the menu has to take it from there for the next
    // checks to pass.
    elsewhere->setFocus();
    popover->controller()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->menu()));
    EXPECT_EQ(QApplication::focusWidget(), popover->menu());
    const auto key = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(key(Qt::Key_Down), rows[0]);
    EXPECT_EQ(key(Qt::Key_Down), rows[1]);
    // Means nothing to a row, yet it is one of the bound keys: the menu must keep even a key that
    // nothing in it uses.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Return);
    EXPECT_EQ(picked, "two");
    EXPECT_EQ(keys.fired, 0) << "a key of the menu reached the window's shortcuts";
}

TEST_F(PopoverFixture, TheMenusFieldHasTheKeyboardAlsoWhenItComesWithALaterPage)
{
    ScreenKeys keys(&window);
    QLineEdit *field = nullptr;
    PopoverButton *popover =
        addPopover({100, 100}, {.contentBuilder = [&](const PopoverMenuContentBuilderParams &) {
                       // A page of one row, then one of another row, then one with a field, each replacing
                       // the page before as a menu's pages do.
                       auto *content = new QWidget;
                       auto *layout = new QVBoxLayout(content);
                       auto *first = menuRow("first", {});
                       // The content is the context and the layout is captured, because both
                       // outlast the row that the click removes.
                       QObject::connect(first, &QPushButton::clicked, content, [layout, first, &field] {
                           first->hide();
                           // The row is still sending its clicked signal, so it cannot be deleted
                           // on the spot. Hiding it first takes it out of the layout and gives up
                           // the keyboard at once.
                           first->deleteLater();
                           auto *second = menuRow("second", {});
                           layout->addWidget(second);
                           QObject::connect(second, &QPushButton::clicked, second, [layout, second, &field] {
                               second->hide();
                               second->deleteLater();
                               field = new QLineEdit("3250");
                               layout->addWidget(field);
                           });
                       });
                       layout->addWidget(first);
                       return content;
                   }});
    showWindow();
    popover->controller()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->menu()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    auto *first = qobject_cast<QPushButton *>(QApplication::focusWidget());
    ASSERT_TRUE(first && first->text() == "first");
    QTest::keyClick(first, Qt::Key_Return);
    // The row with the keyboard went: the menu takes it back, and Down reaches the new row.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == popover->menu(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    auto *second = qobject_cast<QPushButton *>(QApplication::focusWidget());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text(), "second");
    QTest::keyClick(second, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return field && QApplication::focusWidget() == field; }));
    QTest::keyClicks(field, "75");
    // The field's start text is selected when it gets the keyboard, so typing replaces it.
    // Otherwise this would read 325075 or similar.
    EXPECT_EQ(field->text(), "75") << "what was typed joined the start text";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "100");
    EXPECT_EQ(field->text(), "100") << "Ctrl+A selected the field's text";
    EXPECT_EQ(keys.fired, 0);
}

TEST_F(PopoverFixture, OneMenuIsOpenAtATimeBesideTheMenusItOpensFrom)
{
    PopoverButton *inner = nullptr;
    PopoverButton *outer = addPopover(
        {100, 100}, {.contentBuilder = [&](const PopoverMenuContentBuilderParams &) {
            auto *content = new QWidget;
            content->setFixedSize(200, 100);
            // This button does nothing when pressed; the inner menu is opened through its
            // controller. Its parent is the outer menu's content, which is what makes it a menu
            // opened from that one.
            inner = new PopoverButton({.buttonBuilder = [](std::function<void()>) { return new QWidget; },
                                       .contentBuilder =
                                           [](const PopoverMenuContentBuilderParams &) {
                                               auto *choices = new QWidget;
                                               choices->setFixedSize(100, 60);
                                               return choices;
                                           }},
                                      content);
            return content;
        }});
    PopoverButton *other = addPopover({400, 100});
    showWindow();
    outer->controller()->show();
    // Set only while the outer menu builds its content, so it can be checked no earlier than this.
    ASSERT_TRUE(inner);
    inner->controller()->show();
    EXPECT_TRUE(outer->isOpen()) << "a drop-down inside a menu leaves the menu open";
    EXPECT_TRUE(inner->isOpen());

    // This popover sits in the window, not in the outer menu, so opening it closes the outer one.
    // `inner` belongs to that menu's content and is not used from here on.
    other->controller()->show();
    EXPECT_TRUE(other->isOpen());
    EXPECT_FALSE(outer->isOpen());
    EXPECT_FALSE(outer->controller()->isVisible());
}

TEST_F(PopoverFixture, ClosingGivesTheKeyboardBackToTheButtonOrWhatIsLeftAroundIt)
{
    QPushButton *trigger = nullptr;
    PopoverButton *popover = addPopover({100, 100}, {.buttonBuilder = [&](std::function<void()> open) {
                                            trigger = menuRow("menu", std::move(open));
                                            return trigger;
                                        }});
    showWindow();
    trigger->setFocus();
    QTest::keyClick(trigger, Qt::Key_Space);
    ASSERT_TRUE(popover->isOpen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover->menu()));
    // Moves the keyboard from the menu itself to a row, so that Escape comes from inside the menu
    // and the way back to the trigger is the longer one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(popover->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), trigger);

    // The control with the keyboard (a chip) is made anew by the pick: its bar takes the keyboard.
    auto *bar = new QWidget(&window);
    bar->setGeometry(0, 300, 300, 40);
    auto *chip = new QLineEdit(bar);
    bar->show();
    chip->setFocus();
    PopoverButton *chipMenu =
        addPopover({100, 200}, {.contentBuilder = [&](const PopoverMenuContentBuilderParams &params) {
                       // Copies the close callback, since `params` is a reference given for the
                       // builder's call and the row is picked later.
                       return menuRow("remove", [chip, close = params.close] {
                           // Deleted before the menu closes, so that on closing there is no
                           // control left to return the keyboard to and the bar around it has to
                           // take it.
                           delete chip;
                           close();
                       });
                   }});
    // A child added to a window that is already visible stays hidden until it is shown itself.
    chipMenu->show();
    chipMenu->controller()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chipMenu->menu()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(chipMenu->isOpen());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == bar; }));
}

TEST_F(PopoverFixture, RemovingTheButtonClosesItsMenu)
{
    PopoverButtonController shared;
    PopoverButton *popover = addPopover({100, 100}, {.controller = &shared});
    showWindow();
    shared.show();
    // A QPointer turns null when its object is destroyed. No event loop runs between the delete
    // and the check, so the menu has to go together with its button, not at some later turn.
    QPointer<PopoverMenu> menu = popover->menu();
    delete popover;
    EXPECT_FALSE(shared.isVisible());
    EXPECT_TRUE(menu.isNull());
}

} // namespace
