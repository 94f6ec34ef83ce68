/*
 * Tests the checkbox, switcher and radio button from their computed look up to their reaction to
 * real input events. The look test needs no widget, as it calls a plain function with a theme. The
 * others share a fixture whose window carries a theme provider; each control is placed in that
 * window, driven by mouse, key or hover events, and then judged by its value, its signals, its
 * size hint or its rendered pixels.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/radio_button/ui_radio_button.h"
#include "ui_components/switcher/ui_switcher.h"

#include "test_event_loop.h"

#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(CheckboxLook, FillBorderAndGlyphFollowValueStateAndHover)
{
    const UiThemePtr theme = UiTheme::dark(1);
    const UiColorScheme &scheme = theme->colorScheme();
    const QColor overlay = scheme.bg().overlayColor();
    const QColor accent = scheme.accent().main;
    const QColor secondary = scheme.text().secondary();
    const QColor line1 = scheme.lines().line1;
    const UiIconGlyph check = solidIcon(0xE836);
    const UiIconGlyph minus = lineIcon(0xEB00);

    struct Case {
        std::optional<bool> value;
        bool enabled;
        // Hover matters for an enabled, unchecked box, where it swaps line1 for line2; the
        // disabled and mixed row expects no border although it is hovered.
        bool hovered;
        UiCheckboxLook look;
    };
    // A border of width 0 and no border at all are different results: enabled filled boxes expect
    // the former, disabled ones std::nullopt.
    const Case cases[] = {
        {true, true, false, {accent, UiBorderSide{0, line1}, check, overlay}},
        {std::nullopt, true, false, {accent, UiBorderSide{0, line1}, minus, overlay}},
        {false, true, false, {overlay, UiBorderSide{1, line1}, std::nullopt, overlay}},
        {false, true, true, {overlay, UiBorderSide{1, scheme.lines().line2}, std::nullopt, overlay}},
        {true, false, false, {Qt::transparent, std::nullopt, check, secondary}},
        {std::nullopt, false, true, {Qt::transparent, std::nullopt, minus, secondary}},
        // Disabled and unchecked: nothing at all is drawn.
        {false, false, false, {Qt::transparent, std::nullopt, std::nullopt, secondary}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(checkboxLook(*theme, c.value, c.enabled, c.hovered), c.look)
            << "value " << (c.value ? int(*c.value) : -1) << " enabled " << c.enabled << " hovered "
            << c.hovered;
    }
}

class ToggleTest : public testing::Test {
protected:
    // The provider must be in the window before a control is added, because controls look their
    // theme up through their ancestors.
    ToggleTest() { provider = new UiThemeProvider(&window, UiTheme::light(1)); }

    template <typename W>
    W *add(W *widget)
    {
        // Parenting comes before sizeHint(), since the hint depends on the theme found through the
        // window.
        widget->setParent(&window);
        widget->move(20, 20);
        widget->resize(widget->sizeHint());
        window.resize(200, 100);
        window.show();
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }

    // Owns the controls added to it, so the tests never delete them.
    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(ToggleTest, CheckboxTogglesOnSpaceReleaseOnlyAndKeepsTheKeyFromShortcuts)
{
    auto *box = add(new UiCheckbox(std::nullopt));
    std::vector<std::optional<bool>> reported;
    QObject::connect(box, &UiCheckbox::changed, [&](std::optional<bool> v) { reported.push_back(v); });
    int shortcuts = 0;
    // Qt offers a key to the focused widget as a shortcut override before matching shortcuts.
    // Unless the box claims Space there, this shortcut would fire and the box would not get the
    // press.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Space), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    box->setFocus();

    QTest::keyPress(box, Qt::Key_Space);
    EXPECT_TRUE(reported.empty());
    // A held key arrives as release and press pairs flagged as auto-repeat. They are built by hand
    // because the QTest key helpers cannot set that flag, and they must not count as the real
    // release.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QCoreApplication::sendEvent(box, &repeatUp);
    QCoreApplication::sendEvent(box, &repeatDown);
    EXPECT_TRUE(reported.empty());
    QTest::keyRelease(box, Qt::Key_Space);
    // Mixed becomes checked on the first toggle.
    ASSERT_EQ(reported, (std::vector<std::optional<bool>>{true}));

    // The two clicks together may add just one report, taking the value from true to false; a
    // second toggle would append another true.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(reported, (std::vector<std::optional<bool>>{true, false}));
    EXPECT_EQ(box->value(), false);
    EXPECT_EQ(shortcuts, 0);
}

TEST_F(ToggleTest, CheckboxClicksHoverAndDisabledState)
{
    auto *box = add(new UiCheckbox(false));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->value(), true);
    // The value is already true here, so a wrongly accepted release would show up as false.
    QTest::mousePress(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-5, -5)); // released outside
    EXPECT_EQ(box->value(), true);

    // Sent directly, so the result does not depend on where the real cursor is. The window
    // position 25 is the local 5 plus the offset of 20 given by add().
    QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_TRUE(box->isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(box, &leave);
    EXPECT_FALSE(box->isHovered());

    box->setEnabled(false);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->value(), true);
}

TEST_F(ToggleTest, SizesFollowTheThemeScale)
{
    auto *box = add(new UiCheckbox);
    auto *switcher = add(new UiSwitcher);
    auto *radio = add(new UiRadioButton);
    EXPECT_EQ(box->sizeHint(), QSize(20, 20));
    EXPECT_EQ(switcher->sizeHint(), QSize(30, 15));
    // The same widgets are measured again, so the hints must be worked out from the current theme
    // rather than kept from construction.
    provider->controller()->setTheme(UiTheme::blueNight(0.75));
    EXPECT_EQ(box->sizeHint(), QSize(15, 15));
    EXPECT_EQ(switcher->sizeHint(), QSize(23, 12)); // 22.5 × 11.25, rounded up
    EXPECT_EQ(radio->sizeHint(), QSize(15, 15));
}

TEST_F(ToggleTest, OwnerValuesAfterAToggle)
{
    // A checkbox shows what its owner sets; a switcher ignores its owner repeating the value
    // it passed before, so a toggle the owner did not store survives.
    auto *box = add(new UiCheckbox(false));
    QTest::mouseClick(box, Qt::LeftButton);
    box->setValue(false);
    EXPECT_EQ(box->value(), false);

    auto *switcher = add(new UiSwitcher(false));
    QTest::mouseClick(switcher, Qt::LeftButton);
    EXPECT_TRUE(switcher->value());
    // Ignored, because false is also what the constructor was given.
    switcher->setValue(false);
    EXPECT_TRUE(switcher->value());
    // Passing no value leaves the shown state alone but replaces the remembered one, so the
    // following false counts as new and is applied.
    switcher->setValue(std::nullopt);
    EXPECT_TRUE(switcher->value());
    switcher->setValue(false);
    EXPECT_FALSE(switcher->value());
}

TEST_F(ToggleTest, SwitcherAnimatesTrackAndKnobToTheNewValue)
{
    auto *switcher = add(new UiSwitcher(false));
    std::vector<bool> reported;
    QObject::connect(switcher, &UiSwitcher::changed, [&](bool v) { reported.push_back(v); });
    EXPECT_EQ(switcher->tintStrength(), 0);
    switcher->setFocus();
    QTest::keyClick(switcher, Qt::Key_Space);
    EXPECT_EQ(reported, std::vector<bool>{true});
    // The value is reported at once while the knob is still on its way; the wait below lets the
    // animation reach its exact end values.
    EXPECT_LT(switcher->knobPosition(), 1);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return switcher->tintStrength() == 1 && switcher->knobPosition() == 1; },
        std::chrono::seconds(2)));
}

TEST_F(ToggleTest, RadioButtonDrawsItsDotOnlyWhenSelected)
{
    auto *radio = add(new UiRadioButton(true));
    const QColor accent = UiTheme::of(radio)->colorScheme().accent().main;
    // The size hint is 20 × 20 at scale 1, so (10, 10) lies in the middle. Each call renders the
    // widget afresh and therefore sees the latest state.
    auto centre = [&] { return radio->grab().toImage().pixelColor(10, 10); };
    EXPECT_EQ(centre(), accent);
    radio->setSelected(false);
    EXPECT_NE(centre(), accent);
}

} // namespace
