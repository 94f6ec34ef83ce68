// The window keeps the keyboard when the control that had it goes.

#include "keyboard_return.h"
#include "test_event_loop.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

TEST(KeyboardKeeperTest, TheNearestContainerLeftTakesTheKeyboardOfAControlThatWent)
{
    KeyboardKeeper::install();
    QWidget window;
    auto *screen = new QWidget(&window);
    auto *bar = new QWidget(screen);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(screen);
    new QVBoxLayout(screen);
    screen->layout()->addWidget(bar);
    new QVBoxLayout(bar);
    auto *first = new QPushButton(QStringLiteral("Save"), bar);
    auto *second = new QLineEdit(bar);
    bar->layout()->addWidget(first);
    bar->layout()->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Deleted with the bar around it, as a view made again after a save: the screen takes it.
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    delete bar;
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == screen; }));

    // Where Qt itself moves the keyboard on (a hidden control's next one), it stays there.
    auto *field = new QLineEdit(screen);
    auto *other = new QLineEdit(screen);
    screen->layout()->addWidget(field);
    screen->layout()->addWidget(other);
    field->show();
    other->show();
    field->setFocus();
    field->hide();
    testing_support::spin(std::chrono::milliseconds(20));
    EXPECT_EQ(QApplication::focusWidget(), other);
}

} // namespace
