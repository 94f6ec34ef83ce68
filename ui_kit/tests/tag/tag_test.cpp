/*
 * Checks what tags and a hoverable section box show and how they react: colours, borders, size
 * hints, replaced content, clicks and keys. The tests run on the TagTest fixture, whose window
 * takes each widget as a child and whose provider supplies the theme that expected colours are
 * read from. A test adds its widget first, then sets it up, sends input and compares.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/status_bg/ui_status_bg.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include "test_event_loop.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TagTest : public testing::Test {
protected:
    TagTest() { provider = new UiThemeProvider(&window, UiTheme::light(1)); }

    // The window becomes the parent and so deletes the widget at the end; callers do not free it.
    // Qt leaves a child added to a window already on screen hidden until it is shown itself, so a
    // second added widget serves for reading sizes.
    template <typename W>
    W *add(W *widget)
    {
        widget->setParent(&window);
        widget->move(10, 10);
        widget->resize(widget->sizeHint());
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }

    void hover(QWidget *widget)
    {
        // The widget sits at (10, 10) after add(), so the local point (2, 2) is (12, 12) in the
        // window.
        QEnterEvent enter(QPointF(2, 2), QPointF(12, 12), QPointF(12, 12));
        QCoreApplication::sendEvent(widget, &enter);
    }

    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(TagTest, PlainInfoTagColoursAndHover)
{
    const UiColorScheme &scheme = provider->controller()->theme()->colorScheme();
    auto *tag = add(new UiTag(QStringLiteral("cv")));
    tag->setType(TagTypeEnum::info);
    // An empty handler is enough to make the tag active; without one it reports the disabled
    // state, as the next test shows.
    tag->setOnPressed([] {});
    EXPECT_EQ(tag->shownLook().background.alpha(), 0);
    EXPECT_EQ(tag->shownLook().foreground, scheme.text().regular());
    EXPECT_EQ(tag->shownLook().border, (UiBorderSide{1, scheme.neutral().tint20}));

    hover(tag);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return tag->shownLook().background == scheme.neutral().tint04; }));
}

TEST_F(TagTest, TagsWithoutActionLookTheSameAndNeverDim)
{
    const UiThemePtr theme = provider->controller()->theme();
    auto *tag = add(new UiTag(QStringLiteral("3")));
    tag->setTagTheme(TagThemeEnum::dark);
    EXPECT_EQ(tag->states(), UiWidgetState::disabled);
    EXPECT_EQ(tag->shownLook().background, theme->colorScheme().accent().main);
    EXPECT_EQ(tag->shownLook().foreground, theme->colorScheme().colorWhite());
    EXPECT_FALSE(tag->shownLook().border);
}

TEST_F(TagTest, SizesAndGaps)
{
    auto *tag = add(new UiTag(QStringLiteral("x")));
    EXPECT_EQ(tag->sizeHint().height(), 18);
    provider->controller()->setTheme(UiTheme::light(1.5));
    EXPECT_EQ(tag->sizeHint().height(), 27);

    // An empty label with a prefix: the prefix between the paddings, no gap.
    auto *prefixOnly = add(new UiTag(QString()));
    prefixOnly->setPrefix(new UiIcon(lineIcon(0xE9C8), 10.0));
    // The theme is still at 1.5 here: the paddings count 7.5 each, while the icon keeps the 10 it
    // was given, so the width is 25.
    EXPECT_EQ(prefixOnly->sizeHint().width(), int(std::ceil(7.5 + 10 + 7.5)));
}

TEST_F(TagTest, ReplacedContentIsDeletedAndNoLongerLaidOut)
{
    auto *tag = add(new UiTag(QStringLiteral("x")));
    QPointer<UiIcon> first = new UiIcon(lineIcon(0xE9C8), 10.0);
    tag->setPrefix(first);
    auto *second = new UiIcon(lineIcon(0xE9C6), 12.0);
    tag->setPrefix(second);
    // QPointer turns null when its object is destroyed. No events run in between, so the old icon
    // must go inside setPrefix itself, not through deleteLater.
    EXPECT_TRUE(first.isNull());
    tag->resize(tag->sizeHint() + QSize(20, 0)); // lays the content out again
    EXPECT_TRUE(second->isVisible());
    tag->setPrefix(nullptr);
    EXPECT_EQ(tag->sizeHint().width(), add(new UiTag(QStringLiteral("x")))->sizeHint().width());
}

TEST_F(TagTest, ActsOnClickAndKeys)
{
    int presses = 0;
    auto *tag = add(new UiTag(QStringLiteral("filter")));
    tag->setOnPressed([&] { ++presses; });
    QTest::mouseClick(tag, Qt::LeftButton);
    tag->setFocus();
    QTest::keyClick(tag, Qt::Key_Space);
    EXPECT_EQ(presses, 2);
}

TEST_F(TagTest, HoverableSectionBoxChangesOnlyItsBorder)
{
    const UiThemePtr theme = provider->controller()->theme();
    auto *box = add(new UiStatusBg(UiStatusBgType::section, new UiText(QStringLiteral("body"))));
    box->setHoverable(true);
    EXPECT_EQ(getBorderColor(UiStatusBgType::section, *theme, box->isHovered()),
              theme->colorScheme().lines().line1);
    hover(box);
    EXPECT_TRUE(box->isHovered());
    EXPECT_EQ(getBorderColor(UiStatusBgType::section, *theme, box->isHovered()),
              theme->colorScheme().lines().line2);
    // getBackground takes no hover flag, so hovering has no way to change this fill.
    EXPECT_EQ(getBackground(UiStatusBgType::section, *theme), theme->colorScheme().bg().color());
    // The content's default text colour is the type's.
    EXPECT_EQ(box->findChild<UiText *>()->effectiveColor(), theme->colorScheme().text().regular());
}

} // namespace
