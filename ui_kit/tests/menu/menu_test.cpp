/*
 * Drives menu rows and menu buttons with pointer and key events and reads back their look, size
 * and placement. Each test gets its own 400 × 300 window carrying a light theme at scale 1, puts a
 * control into it through add(), which also shows the window, and then checks shownLook(),
 * geometry or a grabbed picture. Expected colours are read from the theme in force, while most
 * pixel distances are written out as numbers and hold at scale 1. Steps inside a test build on
 * each other: an action, a hover or a tap count set early still counts in later checks.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include "test_event_loop.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class MenuTest : public testing::Test {
protected:
    MenuTest()
    {
        // Scale 1 is what the literal distances in the tests rest on: there u1 is 2 px and u2 is 5
        // px, so 4·u2 is 20 and 2·u1 is 4.
        provider = new UiThemeProvider(&window, UiTheme::light(1));
        window.resize(400, 300);
    }

    template <typename W>
    W *add(W *widget, QPoint at = {20, 20})
    {
        // Parenting comes before measuring, so that sizeHint() is taken with the widget already
        // under the window that carries the theme.
        widget->setParent(&window);
        widget->move(at);
        // Widens to at least 200 px and keeps the hinted height: a hint of 90 × 30 becomes 200 ×
        // 30, one of 240 × 30 stays as it is.
        widget->resize(widget->sizeHint().expandedTo(QSize(200, 0)));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }

    // Sends the enter or leave event straight to the widget and returns after it is handled, so a
    // check can follow at once and the real pointer plays no part.
    static void hover(QWidget *widget, bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &leave);
        }
    }

    const UiColorScheme &scheme() const { return UiTheme::of(&window)->colorScheme(); }

    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(MenuTest, RowWithoutActionIsSecondaryWithoutHoverAndIgnoresKeys)
{
    auto *row = add(new UiMenuListItem("Reboot"));
    EXPECT_EQ(row->shownLook().foreground, scheme().text().secondary());
    hover(row, true);
    EXPECT_EQ(row->shownLook().background, QColor(Qt::transparent));
    EXPECT_EQ(row->focusPolicy(), Qt::NoFocus);

    int taps = 0;
    row->setOnTap([&] { ++taps; });
    row->setFocus();
    QTest::keyPress(row, Qt::Key_Space);
    EXPECT_EQ(taps, 0);
    QTest::keyRelease(row, Qt::Key_Space);
    // The count is read after both the Space release and this keypad Enter, so the 1 below is
    // their sum: one of the two fires the action, not both.
    QTest::keyClick(row, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taps, 1);

    row->setEnabled(false);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // Compares the whole set of states, so the hover and the focus given earlier must be gone, not
    // just joined by the disabled flag.
    EXPECT_EQ(row->states(), UiWidgetStates(UiWidgetState::disabled));
}

TEST_F(MenuTest, ElementColourAndHoverReachTheIconBuilderAndTheDefaultIcon)
{
    const QColor own(0x12, 0x34, 0x56);
    std::vector<std::pair<bool, QColor>> built;
    auto *row = add(new UiMenuListItem("Pools"));
    row->setColor(own);
    row->setIconBuilder([&](const UiTheme &, bool hovered, const QColor &color) -> QWidget * {
        built.emplace_back(hovered, color);
        return nullptr;
    });
    // No events are processed in between, so the builder must have run inside setIconBuilder()
    // itself.
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.back().second, scheme().text().secondary()) << "no action yet";
    row->setOnTap([] {});
    // Setting an action has to run the builder again: the colour handed over changes from the
    // secondary text colour to the row's own.
    EXPECT_EQ(built.back(), std::make_pair(false, own));
    hover(row, true);
    EXPECT_EQ(built.back(), std::make_pair(true, own));

    // The plain icon turns to the accent under the pointer whatever the row's colour.
    auto *plain = add(new UiMenuListItem("Presets"), {20, 80});
    plain->setColor(own);
    plain->setOnTap([] {});
    plain->setIcon(lineIcon(0xE8D3));
    auto *icon = plain->findChild<UiIcon *>();
    ASSERT_NE(icon, nullptr);
    // Compares the icon by its painted pixels; the idle picture is taken after the action is set,
    // so that hover is the sole difference.
    auto iconColor = [&] { return icon->grab().toImage(); };
    const QImage idle = iconColor();
    hover(plain, true);
    EXPECT_EQ(plain->shownLook().background, scheme().accent().tint04);
    EXPECT_NE(iconColor(), idle);
    hover(plain, false);
    EXPECT_EQ(iconColor(), idle);
}

TEST_F(MenuTest, TrailingElementSitsAtTheFarEndOfTheRow)
{
    auto *row = add(new UiMenuListItem("Sort"));
    auto *trailing = new QWidget;
    trailing->setFixedSize(12, 12);
    row->setTrailing(trailing);
    row->setOnTap([] {});
    row->resize(300, row->sizeHint().height());
    QCoreApplication::processEvents();
    // QRect::right() is the last pixel inside, hence the + 1: the 12 px element covers x 268 to
    // 279 and ends at 280.
    EXPECT_EQ(trailing->geometry().right() + 1, 300 - 20); // the row's end padding, 4·u2
    EXPECT_GE(row->sizeHint().height(), 25);

    // At its natural width, as a menu sizes it, the text keeps 2·u2 from the element.
    row->resize(row->sizeHint());
    QCoreApplication::processEvents();
    const UiText *text = row->findChild<UiText *>();
    EXPECT_GE(trailing->geometry().left() - (text->geometry().left() + text->sizeHint().width()), 10);
}

TEST_F(MenuTest, DefaultTriggerOpensTheMenuInTheKitsBox)
{
    int built = 0;
    auto *button = add(new UiMenuButton({
        .menuBuilder = [&](const PopoverMenuContentBuilderParams &params) -> QWidget * {
            ++built;
            auto *rows = new QWidget;
            auto *layout = new QVBoxLayout(rows);
            auto *item = new UiMenuListItem("Close me");
            item->setOnTap(params.close);
            layout->addWidget(item);
            return new UiDefaultMenuWrapper(UiTheme::of(&window), rows);
        },
    }));
    auto *trigger = qobject_cast<UiButton *>(button->trigger());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->sizeHint().height(), 30); // small
    QTest::mouseClick(trigger, Qt::LeftButton);
    ASSERT_TRUE(button->popover()->isOpen());
    // One opening must call the builder once; the sizing and placing of the menu may not build it
    // again.
    EXPECT_EQ(built, 1);
    PopoverMenu *menu = button->popover()->menu();
    // The kit's box: overlay colour, a thin border outside the box and the menu shadow.
    QCoreApplication::processEvents();
    auto *wrapper = qobject_cast<UiDefaultMenuWrapper *>(menu->content());
    EXPECT_FALSE(wrapper->scrollArea()->verticalScrollBar()->isVisible()) << "the rows fit";
    // The whole menu is grabbed, not the wrapper, so that the wrapper's geometry, which is
    // relative to the menu, can index the picture.
    const QImage picture = menu->grab().toImage();
    const QRect box = menu->content()->geometry();
    // Under the last row, in the menu's bottom padding.
    EXPECT_EQ(picture.pixelColor(box.left() + 3, box.bottom() - 1), scheme().bg().overlayColor());
    EXPECT_EQ(menu->placement().geometry.top(),
              trigger->mapToGlobal(QPoint(0, trigger->height())).y() + 4); // 2·u1 below

    QTest::mouseClick(menu->findChild<UiMenuListItem *>(), Qt::LeftButton);
    EXPECT_FALSE(button->popover()->isOpen());
}

TEST_F(MenuTest, MenuTallerThanTheWindowScrolls)
{
    auto *button = add(new UiMenuButton({
        .menuBuilder = [&](const PopoverMenuContentBuilderParams &) -> QWidget * {
            auto *rows = new QWidget;
            auto *layout = new QVBoxLayout(rows);
            for (int i = 0; i < 30; ++i) {
                auto *item = new UiMenuListItem(QStringLiteral("Row %1").arg(i));
                item->setOnTap([] {});
                layout->addWidget(item);
            }
            return new UiDefaultMenuWrapper(UiTheme::of(&window), rows);
        },
        .focusMenuOnOpen = true,
    }));
    button->controller()->show();
    PopoverMenu *menu = button->popover()->menu();
    ASSERT_NE(menu, nullptr);
    // With the 300 px window the limit is 284 px, while thirty rows of 25 px would need 750, so
    // the content has to scroll.
    EXPECT_LE(menu->placement().geometry.height(), window.height() - 16);
    auto *wrapper = qobject_cast<UiDefaultMenuWrapper *>(menu->content());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_GT(wrapper->scrollArea()->verticalScrollBar()->maximum(), 0);

    // The keyboard stepping down the rows scrolls them up, never sideways: the bar stands beside
    // them, not over them.
    QCoreApplication::processEvents();
    QScrollArea *area = wrapper->scrollArea();
    // The content's x inside the menu is taken before the key steps and compared after them, which
    // shows a sideways shift even if the horizontal bar reports 0.
    const int left = area->widget()->mapTo(menu, QPoint(0, 0)).x();
    // Stops if the focus is lost, as keyClick() needs a widget; with no focus at all nothing
    // scrolls and the check on the vertical bar fails.
    for (int step = 0; step < 20 && QApplication::focusWidget(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->widget()->mapTo(menu, QPoint(0, 0)).x(), left);
    EXPECT_LE(area->widget()->width(), area->viewport()->width());
}

TEST_F(MenuTest, RowsFollowTheThemeScale)
{
    auto *row = add(new UiMenuListItem("Row"));
    row->setOnTap([] {});
    const int height = row->sizeHint().height();
    // Changes palette and scale together on the live window; the checks follow without an event
    // loop pass, so the row must take up the new theme immediately.
    provider->controller()->setTheme(UiTheme::dark(0.75));
    EXPECT_LT(row->sizeHint().height(), height);
    EXPECT_EQ(row->shownLook().foreground, UiTheme::of(row)->colorScheme().text().regular());
}

} // namespace
