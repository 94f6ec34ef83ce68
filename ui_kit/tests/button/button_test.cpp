/*
 * Checks the button's colours, sizes, keys, clicks, loading state and focus ring. The colour test
 * calls the property functions alone; the others use the fixture, whose constructor gives the
 * window a theme before a button is placed in it, by add() or by the test itself. The loading
 * tests keep an action waiting on a signal that they emit themselves, and look at the button in
 * between. The focus ring test compares pictures of the window, since the ring shows outside the
 * button.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/button/ui_button_progress_indicator.h"
#include "ui_components/text/ui_text.h"

#include "test_event_loop.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using S = UiWidgetStates;
constexpr S idle{};
const S hovered = UiWidgetState::hovered;
// Pressed comes together with hovered, so the pressed colour has to win over the hovered one.
const S pressed = UiWidgetState::pressed | UiWidgetState::hovered;
const S disabled = UiWidgetState::disabled;

QColor halfAlpha(QColor color)
{
    color.setAlphaF(0.5f);
    return color;
}

TEST(ButtonColours, BackgroundTextAndBorderFollowTheTables)
{
    const UiThemePtr theme = UiTheme::light(1);
    const UiColorScheme &scheme = theme->colorScheme();
    const UiColorSet accent = scheme.accent();
    const UiColorSet danger = scheme.error();
    const QColor transparent(0, 0, 0, 0);
    const QColor white = scheme.colorWhite();
    const QColor override(0x11, 0x22, 0x33);

    struct Case {
        const char *name;
        ButtonTypeEnum type;
        ButtonModeEnum mode;
        std::optional<QColor> overrideColor;
        S states;
        QColor background;
        QColor text;
    };
    const Case cases[] = {
        // Type standard wins over the mode rows, also in plain mode.
        {"standard plain idle",
         ButtonTypeEnum::standard,
         ButtonModeEnum::plain,
         {},
         idle,
         scheme.bg().color(),
         scheme.text().regular()},
        {"standard plain hovered",
         ButtonTypeEnum::standard,
         ButtonModeEnum::plain,
         {},
         hovered,
         accent.tint10,
         accent.main},
        {"standard disabled",
         ButtonTypeEnum::standard,
         ButtonModeEnum::standard,
         {},
         disabled,
         halfAlpha(scheme.bg().color()),
         halfAlpha(scheme.text().regular())},
        {"filled idle", ButtonTypeEnum::danger, ButtonModeEnum::standard, {}, idle, danger.main, white},
        {"filled pressed", ButtonTypeEnum::danger, ButtonModeEnum::pill, {}, pressed, danger.pressed, white},
        // A filled button's text keeps its colour when disabled; its background dims.
        {"filled disabled",
         ButtonTypeEnum::danger,
         ButtonModeEnum::standard,
         {},
         disabled,
         halfAlpha(danger.main),
         white},
        {"plain hovered", ButtonTypeEnum::danger, ButtonModeEnum::plain, {}, hovered, danger.main, white},
        {"text pressed",
         ButtonTypeEnum::danger,
         ButtonModeEnum::text,
         {},
         pressed,
         transparent,
         danger.pressed},
        {"text disabled stays transparent",
         ButtonTypeEnum::danger,
         ButtonModeEnum::text,
         {},
         disabled,
         transparent,
         halfAlpha(danger.main)},
        {"backgrounded text hovered",
         ButtonTypeEnum::primary,
         ButtonModeEnum::backgroundedText,
         {},
         hovered,
         accent.tint10,
         accent.main},
        {"backgrounded text with override", ButtonTypeEnum::primary, ButtonModeEnum::backgroundedText,
         override, hovered, override, override},
    };
    for (const Case &c : cases) {
        // The first call fixes type, theme, mode and override and returns a function; the second
        // asks it for one set of states.
        EXPECT_EQ(getBackgroundColorProperty(c.type, *theme, c.mode, c.overrideColor)(c.states), c.background)
            << c.name;
        EXPECT_EQ(getTextColorProperty(c.type, *theme, c.mode, c.overrideColor)(c.states), c.text) << c.name;
    }

    const auto standardBorder =
        getBorderSideProperty(ButtonTypeEnum::standard, *theme, ButtonModeEnum::standard);
    EXPECT_EQ(standardBorder(idle), (UiBorderSide{1, scheme.lines().line1}));
    EXPECT_EQ(standardBorder(hovered), (UiBorderSide{1, accent.main}));
    const auto plainBorder = getBorderSideProperty(ButtonTypeEnum::danger, *theme, ButtonModeEnum::plain);
    EXPECT_EQ(plainBorder(idle), (UiBorderSide{1, danger.tint50}));
    // A width of 0 is still a border side with a colour, unlike the text button's below, which
    // tests as false.
    EXPECT_EQ(plainBorder(pressed), (UiBorderSide{0, danger.tint50}));
    EXPECT_FALSE(getBorderSideProperty(ButtonTypeEnum::standard, *theme, ButtonModeEnum::text)(idle));
}

class ButtonTest : public testing::Test {
protected:
    ButtonTest() { provider = new UiThemeProvider(&window, UiTheme::light(1)); }

    UiButton *add(UiButton *button)
    {
        // The parent comes first, since the size hint asked for below depends on the theme found
        // through it.
        button->setParent(&window);
        button->move(20, 20);
        button->resize(button->sizeHint());
        window.resize(300, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return button;
    }

    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(ButtonTest, SizesFollowTheThemeScale)
{
    auto *button = add(new UiButton("Save"));
    EXPECT_EQ(button->sizeHint().height(), 40);
    button->setSize(ButtonSizeEnum::mini);
    // 5 × 5 at scale 1; at 1.25 the same is 31.25, which the hint rounds up.
    EXPECT_EQ(button->sizeHint().height(), 25);
    // The hint is read right after with no events processed in between, so the new theme must have
    // reached the button when setTheme() returns.
    provider->controller()->setTheme(UiTheme::dark(1.25));
    EXPECT_EQ(button->sizeHint().height(), 32); // 5 × 6.25, rounded up
    button->setSize(ButtonSizeEnum::standard);
    EXPECT_EQ(button->sizeHint().height(), 50);

    // An icon button is its icon padded by 3·u1 on either side, with no gaps.
    auto *iconButton = add(UiButton::icon(lineIcon(0xE9A1), 20.0));
    // u1 is 2.5 at scale 1.25, so this is 20 + 15 = 35; the icon keeps the 20 it was given.
    EXPECT_EQ(iconButton->sizeHint().width(), int(std::ceil(20 + 2 * 3 * 2.5)));
}

TEST_F(ButtonTest, AContentPartThatGrowsIsGivenItsRoom)
{
    // A count that shows before a chevron, as a filter button's suffix has.
    auto *suffix = new QWidget;
    auto *row = new QHBoxLayout(suffix);
    row->setContentsMargins(0, 0, 0, 0);
    auto *count = new QLabel("12");
    // A hidden widget takes no room in a layout, so the suffix starts as wide as the chevron
    // alone, 12.
    count->hide();
    row->addWidget(count);
    auto *chevron = new QWidget;
    chevron->setFixedSize(12, 12);
    row->addWidget(chevron);
    auto *button = new UiButton("Filter");
    button->setSuffix(suffix);
    auto *line = new QHBoxLayout(&window);
    line->addWidget(button);
    // The stretch takes the spare width, so the button's width follows its own hint and growth can
    // be measured.
    line->addStretch(1);
    window.resize(300, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int narrow = button->width();

    // The label changes the suffix's layout alone; the need for room climbs from there to the
    // window's layout through posted events, hence the wait.
    count->show();
    EXPECT_TRUE(testing_support::waitUntil([&] { return button->width() > narrow; }));
    EXPECT_EQ(suffix->width(), suffix->sizeHint().width());
    EXPECT_EQ(chevron->width(), 12);
}

TEST_F(ButtonTest, SpaceAndEnterActOnKeyUpAndKeepTheKeysFromShortcuts)
{
    int presses = 0;
    int shortcuts = 0;
    auto *button = add(new UiButton("Go"));
    button->setOnPressed([&] { ++presses; });
    // A shortcut on the same key for the whole window: if the button let the shortcut check pass,
    // the shortcut would take the key press and its counter would rise.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Space), &window);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());

    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_EQ(presses, 0);
    // Auto-repeat sends release and press pairs marked as repeats.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as a repeat; a release marked so must not count as the
        // key going up.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QCoreApplication::sendEvent(button, &repeatUp);
        QCoreApplication::sendEvent(button, &repeatDown);
    }
    EXPECT_EQ(presses, 0);
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(presses, 1);

    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(shortcuts, 0);
    // A key that went down elsewhere (its press opened what holds the button) is let go here.
    QTest::keyRelease(button, Qt::Key_Return);
    // Here the key that comes up is not the one that went down, which is no press either.
    QTest::keyPress(button, Qt::Key_Space);
    QTest::keyRelease(button, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
}

TEST_F(ButtonTest, MouseClicksHoverAndDisabledState)
{
    int presses = 0;
    auto *button = add(new UiButton("Go"));
    button->setType(ButtonTypeEnum::primary);
    button->setOnPressed([&] { ++presses; });

    QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), QPointF(25, 25));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->states() & UiWidgetState::hovered);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    // A press that is released outside the button does nothing.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->states() & UiWidgetState::pressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(presses, 1);

    button->setEnabled(false);
    // Equal to disabled alone: the hover set by the enter event above must be gone.
    EXPECT_EQ(button->states(), disabled);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    auto *inert = add(new UiButton("No action"));
    // Without an action a button counts as disabled, though setEnabled() was never called on it.
    EXPECT_EQ(inert->states(), disabled);
}

// Lets a test decide when a waiting action goes on: the action awaits the signal and the test
// emits it. Q_OBJECT in a source file needs the moc output included further down, below the class.
class Gate : public QObject {
    Q_OBJECT
signals:
    void open();
};

TEST_F(ButtonTest, LoadingButtonIsBusyUntilItsActionCompletes)
{
    Gate gate;
    int runs = 0;
    bool fail = false;
    auto *button = add(new UiButton("Save"));
    auto *prefix = new UiIcon(lineIcon(0xE8D2), 20.0);
    button->setPrefix(prefix);
    button->setOnPressedAsync([&]() -> QCoro::Task<void> {
        ++runs;
        // The click runs the action up to this wait; `fail` is read after it, so the exception
        // comes when the gate opens and must end the loading state as a normal return does.
        co_await qCoro(&gate, &Gate::open);
        if (fail)
            throw std::runtime_error("device refused");
    });

    // The failing round comes second and starts with a new click, which also shows that the button
    // works again after a completed action.
    for (const bool failing : {false, true}) {
        fail = failing;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(button->isLoading());
        EXPECT_EQ(button->states(), disabled);
        QTest::mouseClick(button, Qt::LeftButton); // ignored while busy
        auto *indicator = button->findChild<UiButtonProgressIndicator *>("progress-indicator");
        ASSERT_NE(indicator, nullptr);
        EXPECT_TRUE(indicator->isVisible());
        EXPECT_FALSE(prefix->isVisible());
        EXPECT_TRUE(button->findChild<UiText *>()->isVisible()); // the label stays
        EXPECT_DOUBLE_EQ(indicator->side(), 25);

        emit gate.open();
        EXPECT_TRUE(testing_support::waitUntil([&] { return !button->isLoading(); }));
        EXPECT_TRUE(prefix->isVisible());
        EXPECT_FALSE(indicator->isVisible());
    }
    EXPECT_EQ(runs, 2);
}

TEST_F(ButtonTest, LoadingIconButtonKeepsItsSizeAndShowsTheWholeIndicator)
{
    Gate gate;
    auto *button = add(UiButton::icon(lineIcon(0xE8D2), 12.0));
    button->setSize(ButtonSizeEnum::small);
    button->setMode(ButtonModeEnum::text);
    button->setOnPressedAsync([&]() -> QCoro::Task<void> { co_await qCoro(&gate, &Gate::open); });
    button->resize(button->sizeHint());
    const QSize idle = button->sizeHint();
    QTest::mouseClick(button, Qt::LeftButton);
    auto *indicator = button->findChild<UiButtonProgressIndicator *>("progress-indicator");
    ASSERT_NE(indicator, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(button->sizeHint(), idle);
    EXPECT_TRUE(button->rect().contains(indicator->geometry())) << "the indicator is cut by the button";
    emit gate.open();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !button->isLoading(); }));
}

TEST_F(ButtonTest, LoadingButtonWithOnlyALabelShowsJustTheIndicator)
{
    Gate gate;
    auto *button = add(new UiButton("Save"));
    button->setButtonContentPadding(QMarginsF(15, 4, 15, 4));
    button->setOnPressedAsync([&]() -> QCoro::Task<void> { co_await qCoro(&gate, &Gate::open); });
    QTest::mouseClick(button, Qt::LeftButton);
    auto *indicator = button->findChild<UiButtonProgressIndicator *>("progress-indicator");
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    // With no prefix to stand in for, the indicator takes the label's place; in the test with a
    // prefix the label stays.
    EXPECT_FALSE(button->findChild<UiText *>()->isVisible());
    // The standard height of 40 less the padding of 4 above and below is 32.
    EXPECT_DOUBLE_EQ(indicator->side(), 32);
    emit gate.open();
}

} // namespace

#include "button_test.moc"

TEST_F(ButtonTest, TheFocusRingShowsWholeAroundAButtonOnItsRowsEdgeAndFollowsTheRowButStaysInAScrollView)
{
    // Buttons wrapped edge to edge in a row, the row placed in a box with room around it, and
    // the same row as a scroll area's content.
    const auto row = [](QWidget *parent) {
        auto *line = new QWidget(parent);
        auto *layout = new QHBoxLayout(line);
        // No margins or gaps, so the buttons' edges are the row's edges and a ring around a button
        // has to be drawn beyond the row.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (const char *label : {"First", "Second"})
            layout->addWidget(new UiButton(label));
        line->resize(line->sizeHint());
        return line;
    };
    auto *box = new QWidget(&window);
    box->setGeometry(10, 10, 280, 110);
    QWidget *line = row(box);
    line->move(20, 20);
    auto *area = new QScrollArea(&window);
    // Without a frame the view begins at the area's top edge, so the band above a button in it
    // lies outside the area.
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(10, 140, 280, 100);
    area->setWidget(row(area));
    window.resize(300, 330);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Whether any pixel of the window in `band` changed from `before`.
    const auto changed = [&](const QImage &before, QRect band) {
        const QImage now = window.grab().toImage();
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (now.pixel(x, y) != before.pixel(x, y))
                    return true;
        return false;
    };
    const auto above = [](const QWidget *widget) {
        const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        return QRect(r.left(), r.top() - 5, r.width(), 5);
    };
    const auto below = [](const QWidget *widget) {
        const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        // bottom() is the last row of pixels inside, so + 1 is the first below: a top of 30 and a
        // height of 40 give a bottom of 69 and a band from 70 to 74.
        return QRect(r.left(), r.bottom() + 1, r.width(), 5);
    };

    const QImage plain = window.grab().toImage();
    auto *first = line->findChild<UiButton *>();
    first->setFocus();
    EXPECT_TRUE(testing_support::waitUntil([&] { return changed(plain, above(first)); }));
    EXPECT_TRUE(changed(plain, below(first)));

    // The row moves within its box: the ring goes with the button.
    const QRect before = above(first);
    // The button goes from y 30 to 70 in the window, so the ring's band goes from 25 to 29 down to
    // 65 to 69; the old band must look as it did in `plain`.
    line->move(20, 60);
    EXPECT_TRUE(testing_support::waitUntil([&] { return changed(plain, above(first)); }));
    EXPECT_FALSE(changed(plain, before));

    // The button goes and its row moves in the same call, before the ring's own deletion.
    delete first;
    // Back at its first place the row has the band where the ring was first seen, so a ring that
    // still followed the row would show there.
    line->move(20, 20);
    QCoreApplication::processEvents();
    EXPECT_FALSE(changed(plain, above(line)));

    // In the scroll area the ring shows within the view: below the row, not above the view.
    auto *inView = area->widget()->findChild<UiButton *>();
    inView->setFocus();
    EXPECT_TRUE(testing_support::waitUntil([&] { return changed(plain, below(inView)); }));
    EXPECT_FALSE(changed(plain, above(inView)));

    // A button whose ring was shown in its container, then taken out of it and the container
    // deleted: the ring went with the button.
    auto *holder = new QWidget(&window);
    holder->setGeometry(10, 250, 280, 70);
    auto *moved = new UiButton("Moved");
    moved->setParent(holder);
    moved->move(20, 15);
    moved->resize(moved->sizeHint());
    holder->show();
    moved->setFocus();
    QCoreApplication::processEvents();
    moved->setParent(box);
    // This is y 75 in the window, so the band above, 70 to 74, lies just under the row, which ends
    // at 69 and left it empty in `plain`.
    moved->move(150, 65);
    moved->show();
    // A ring left behind as a child of `holder` would be deleted here, and the focus given next
    // would show nothing.
    delete holder;
    moved->setFocus();
    EXPECT_TRUE(testing_support::waitUntil([&] { return changed(plain, above(moved)); }));
}
