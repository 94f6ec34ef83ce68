/*
 * Checks three layers of the theme code: the values the theme factories produce, the Qt-facing
 * data derived from them, and how providers hand a theme to widgets. The value tests compare
 * against literal colours and sizes, so a palette or unit change has to be mirrored here. The
 * provider tests build small widget trees on the stack, replace the theme through a provider's
 * controller and count how often a control is told about it.
 */
#include "support/ui_themed_widget.h"
#include "theme/ui_material_theme_data.h"
#include "theme/ui_theme.h"
#include "theme/ui_theme_provider.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

TEST(UiTheme, FactoriesBuildNamedThemesAtTheirScale)
{
    struct Case {
        UiThemePtr theme;
        const char *name;
        QRgb accent;
    };
    const Case cases[] = {{UiTheme::light(1), "light", 0xFFFEA90B},
                          {UiTheme::dark(1.25), "dark", 0xFFD19A66},
                          {UiTheme::blueNight(0.75), "blue_night", 0xFF84CAE4}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.theme->name(), c.name);
        EXPECT_EQ(c.theme->colorScheme().accent().main.rgba(), c.accent);
    }
    // Units grow linearly with the scale: 2.5 and 6.25 at 1.25 correspond to 2 and 5 at scale 1.
    const UiSize &size = cases[1].theme->size();
    EXPECT_DOUBLE_EQ(size.u1(), 2.5);
    EXPECT_DOUBLE_EQ(size.u2(), 6.25);
    EXPECT_DOUBLE_EQ(size.scale(), 1.25);
    EXPECT_DOUBLE_EQ(8 * size.u2(), 50); // a standard button's height
}

TEST(UiTheme, MaterialDataIsCachedPerThemeObject)
{
    const UiThemePtr theme = UiTheme::light(1);
    const UiThemePtr copy = theme->copyWith();
    EXPECT_NE(theme, copy);
    EXPECT_EQ(theme->name(), copy->name());
    EXPECT_EQ(theme->size(), copy->size());
    EXPECT_EQ(&theme->toMaterialThemeData(), &theme->toMaterialThemeData());
    EXPECT_NE(&theme->toMaterialThemeData(), &copy->toMaterialThemeData());
    // Even two factory calls with equal arguments give distinct objects, so comparing theme
    // pointers tests identity, not content.
    EXPECT_NE(UiTheme::light(1), UiTheme::light(1));
}

TEST(UiTheme, MaterialDataFollowsTheUnits)
{
    const UiThemePtr theme = UiTheme::dark(1.5);
    const UiMaterialThemeData &data = theme->toMaterialThemeData();
    // At scale 1.5, u1 is 3 and u2 is 7.5, so the thickness is 2 × 3 = 6, the hovered one 3 × 3 =
    // 9 and the side padding 2 × 7.5 = 15.
    EXPECT_DOUBLE_EQ(data.scrollbar.thickness, 6);
    EXPECT_DOUBLE_EQ(data.scrollbar.hoveredThickness, 9);
    EXPECT_DOUBLE_EQ(data.scrollbar.crossAxisMargin, 6);
    EXPECT_EQ(data.tooltip.padding, QMarginsF(15, 7.5, 15, 7.5));
    EXPECT_EQ(data.tooltip.border.borderRadius, UiBorderRadius::circular(6));
    EXPECT_EQ(data.colorScheme.primary.rgba(), 0xFFD19A66u);
    // The error role holds the palette's muted error background, and the red base colour sits in
    // onError.
    EXPECT_EQ(data.colorScheme.error.rgba(), 0xFF3E373Fu);
    EXPECT_EQ(data.colorScheme.onError.rgba(), 0xFFE06C75u);
    EXPECT_EQ(data.drawer.background.rgba(), 0xFF2C3139u);
    // The size stays 12 although the scale is 1.5.
    EXPECT_EQ(data.textTheme.bodyMedium.fontSize, 12);
    EXPECT_EQ(data.textTheme.bodyMedium.color, theme->colorScheme().text().regular());
    EXPECT_EQ(data.palette().color(QPalette::Window).rgba(), 0xFF21252Au);
}

// Counts theme notifications, so a test can tell a missed one from a repeated one.
class CountingWidget : public UiThemedWidget {
public:
    using UiThemedWidget::UiThemedWidget;
    int changes = 0;

protected:
    void themeChanged() override { ++changes; }
};

TEST(UiThemeProvider, ControlsFindTheNearestProviderAndRepaintOnEveryNewObject)
{
    QWidget root;
    auto *provider = new UiThemeProvider(&root, UiTheme::light(1));
    auto *middle = new QWidget(&root);
    auto *control = new CountingWidget(middle);
    QSignalSpy notified(provider->controller(), &UiThemeController::themeChanged);

    EXPECT_EQ(control->theme(), provider->controller()->theme());

    // Setting the object already in use is silent, while the equal-valued copy set next does
    // notify: identity decides.
    provider->controller()->setTheme(provider->controller()->theme());
    EXPECT_EQ(notified.count(), 0);
    EXPECT_EQ(control->changes, 0);

    provider->controller()->setTheme(provider->controller()->theme()->copyWith());
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(control->changes, 1);

    const UiThemePtr dark = UiTheme::dark(0.75);
    provider->controller()->setTheme(dark);
    EXPECT_EQ(control->changes, 2);
    EXPECT_EQ(control->theme(), dark);
}

TEST(UiThemeProvider, AGivenThemeWinsAndNestedProvidersShieldTheirSubtree)
{
    QWidget root;
    auto *outer = new UiThemeProvider(&root, UiTheme::light(1));
    auto *inner = new QWidget(&root);
    new UiThemeProvider(inner, UiTheme::dark(1));
    auto *innerControl = new CountingWidget(inner);
    auto *ownTheme = new CountingWidget(&root);
    const UiThemePtr blue = UiTheme::blueNight(1);
    ownTheme->setTheme(blue);
    // Drops whatever setTheme() itself counted, so that later checks see the outer provider's
    // change alone.
    ownTheme->changes = 0;

    // This is a new object and therefore a real change for the outer provider, even though its
    // values are the same.
    outer->controller()->setTheme(UiTheme::light(1));
    EXPECT_EQ(innerControl->changes, 0);
    EXPECT_EQ(innerControl->theme()->name(), "dark");
    EXPECT_EQ(ownTheme->changes, 0);
    EXPECT_EQ(ownTheme->theme(), blue);
}

TEST(UiThemeProvider, LookupWithoutProviderFails)
{
    QWidget orphan;
    EXPECT_EQ(UiThemeProvider::of(&orphan), nullptr);
    try {
        // The call must throw; if it returns, FAIL() ends the test. The pointer lookup above
        // reports the same situation with null instead.
        UiTheme::of(&orphan);
        FAIL() << "expected an exception";
    } catch (const std::exception &error) {
        EXPECT_STREQ(error.what(), "UiTheme requested but not provided. Please make sure "
                                   "UiThemeProvider exists in Widget Tree");
    }
}

} // namespace
