/*
 * Checks how rich text is cut into styled runs and how UiText measures, wraps, elides and paints.
 * The run test needs no window; the others use TextTest, whose window holds the texts and whose
 * provider can switch theme and scale. Styles come in layers: a selected kit style, the text's own
 * style over it, then a colour set by itself. The last tests guard sizes and layouts kept between
 * calls: they change a text already measured or painted and compare it with its former sizes or
 * with a newly made text.
 */
#include "theme/ui_theme_provider.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(UiTextSpan, RunsMergeEachPieceOverThePiecesHoldingIt)
{
    const UiTextStyle base{.fontSize = 14, .height = 1.5};
    // Styles go down the tree: "+tcp" takes size 18 from "stratum", red from the outermost piece,
    // and its own height 2. " ok" stands beside "stratum", so it is back at size 14. Each start
    // adds up the lengths before it: 5 + 7 = 12, then 12 + 4 = 16.
    const UiTextSpan span{
        "Pool ",
        UiTextStyle{.color = QColor(Qt::red)},
        {
            {"stratum", UiTextStyle{.fontSize = 18}, {{"+tcp", UiTextStyle{.height = 2}}}},
            {"", UiTextStyle{.fontSize = 30}},
            {" ok"},
        },
    };
    EXPECT_EQ(span.toPlainText(), "Pool stratum+tcp ok");

    struct Expected {
        int start;
        int length;
        UiTextStyle style;
    };
    const Expected expected[] = {
        {0, 5, {.fontSize = 14, .height = 1.5, .color = QColor(Qt::red)}},
        {5, 7, {.fontSize = 18, .height = 1.5, .color = QColor(Qt::red)}},
        {12, 4, {.fontSize = 18, .height = 2, .color = QColor(Qt::red)}},
        {16, 3, {.fontSize = 14, .height = 1.5, .color = QColor(Qt::red)}}, // the empty piece is left out
    };
    const std::vector<UiTextSpan::Run> runs = span.runs(base);
    // Ends the test on a mismatch, since the loop counts by runs and would read past the end of
    // expected if there were more of them.
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].start, expected[i].start) << i;
        EXPECT_EQ(runs[i].length, expected[i].length) << i;
        EXPECT_EQ(runs[i].style, expected[i].style) << i;
    }
}

class TextTest : public testing::Test {
protected:
    TextTest() { provider = new UiThemeProvider(&window, UiTheme::light(1)); }

    // Reparents before asking the size hint, so that the text is measured inside the window the
    // provider was made for. That hint is taken before the caller sets a style, so a test that
    // needs a fitting size must resize again. The window deletes the text.
    UiText *add(UiText *text)
    {
        text->setParent(&window);
        text->resize(text->sizeHint());
        window.resize(400, 200);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return text;
    }

    // The columns of the text view that hold red ink.
    static int redColumns(QWidget *widget)
    {
        const QImage image = widget->grab().toImage();
        int columns = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // Black, white and grey fail, as their red is not over three times their green. A
                // half-covered edge such as (255, 128, 128) fails too, so the count can stay a
                // little below the real width of the red glyphs.
                if (pixel.red() > 150 && pixel.red() > 3 * pixel.green()) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }

    QWidget window;
    UiThemeProvider *provider;
};

TEST_F(TextTest, OwnStyleWinsOverTheSelectedOneAndColourOverBoth)
{
    auto *text = add(new UiText("42"));
    text->setStyleSelector([](const UiTextStyles &s) { return s.body().large; });
    text->setStyle(UiTextStyle{.fontSize = 20, .color = QColor(Qt::blue)});
    text->setColor(QColor(Qt::green));
    // The own style's size 20 hides the selected 14, but it names no height, so 1.5 shows through
    // from below. Its blue loses to setColor.
    EXPECT_EQ(text->effectiveStyle().fontSize, 20);
    EXPECT_EQ(text->effectiveStyle().height, 1.5); // from the selected style
    EXPECT_EQ(text->effectiveColor(), QColor(Qt::green));

    // Kit texts grow with the theme's scale: 14 px at 1.5 is 21 px.
    text->setStyle(std::nullopt);
    provider->controller()->setTheme(UiTheme::light(1.5));
    EXPECT_NEAR(QFontInfo(text->effectiveFont()).pixelSize(), 21, 0.5);
    // Rounded up only at the end: 14 px × 1.5 line height × 1.5 scale is 31.5, so the hint is 32.
    EXPECT_EQ(text->sizeHint().height(), int(std::ceil(14 * 1.5 * 1.5)));
}

TEST_F(TextTest, RichTextReplacesThePlainTextAndTakesTheTallestLine)
{
    auto *text = add(new UiText("ignored"));
    text->setStyleSelector([](const UiTextStyles &s) { return s.body().large; }); // 14 × 1.5
    const int plainWidth = text->sizeHint().width();
    EXPECT_EQ(text->sizeHint().height(), 21);

    // The height 1.5 is a factor handed down to both pieces: "1 " asks for 21 and "234" for 42,
    // and the line takes the larger.
    text->setTextSpan(UiTextSpan{"1 ", std::nullopt, {{"234", UiTextStyle{.fontSize = 28}}}});
    EXPECT_EQ(text->sizeHint().height(), 42); // the large piece's line height, 28 × 1.5
    EXPECT_NE(text->sizeHint().width(), plainWidth);

    // A piece's colour shows in its part of the line only.
    text->setTextSpan(UiTextSpan{"ab", std::nullopt, {{"cd", UiTextStyle{.color = QColor(Qt::red)}}}});
    text->setColor(QColor(Qt::black));
    // The widget still has the size of the text it was added with; the new line needs its own
    // before it is painted and its columns are counted.
    text->resize(text->sizeHint());
    const int red = redColumns(text);
    EXPECT_GT(red, 0);
    // Two of the four letters are red, roughly half the width. Three quarters leaves room for
    // uneven glyphs but fails if the whole line turns red.
    EXPECT_LT(red, text->width() * 3 / 4);

    text->setTextSpan(std::nullopt);
    EXPECT_EQ(text->sizeHint(), QSize(plainWidth, 21));
}

TEST_F(TextTest, LinesBeyondTheLimitEndInAnEllipsis)
{
    auto *text = add(new UiText("alpha beta gamma delta epsilon zeta eta theta"));
    text->setStyleSelector([](const UiTextStyles &s) { return s.body().large; });
    text->setMaxLines(2);
    text->setOverflow(UiTextOverflow::ellipsis);
    text->setFixedWidth(100);
    EXPECT_EQ(text->heightForWidth(100), 42);
    EXPECT_EQ(text->sizeHint().height(), 42);

    // A single word longer than the line is broken, and elided on the last line.
    auto *word = add(new UiText("0123456789012345678901234567890123456789"));
    word->setMaxLines(1);
    word->setOverflow(UiTextOverflow::ellipsis);
    word->setMaximumWidth(60);
    EXPECT_LE(word->sizeHint().width(), 60);
    // The lower bound shows that digits fill the line up to the ellipsis, and that the word was
    // not dropped for being too long.
    EXPECT_GT(word->sizeHint().width(), 40);

    // A line break with nothing wider than the line still shows that more follows.
    auto *paragraphs = add(new UiText("one\ntwo"));
    paragraphs->setMaxLines(1);
    paragraphs->setOverflow(UiTextOverflow::ellipsis);
    auto *first = add(new UiText("one"));
    EXPECT_GT(paragraphs->sizeHint().width(), first->sizeHint().width());
    EXPECT_EQ(paragraphs->sizeHint().height(), first->sizeHint().height());
}

TEST_F(TextTest, AParagraphTakesTheHeightOfItsLinesAtTheWidthItIsGiven)
{
    // A box narrower than the sentence, as a dialog of fixed width is.
    auto *box = new QWidget(&window);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *paragraph = new UiText("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    paragraph->setStyleSelector([](const UiTextStyles &s) { return s.body().large; }); // lines of 21
    paragraph->wrapInWidthGiven();
    column->addWidget(paragraph);
    auto *after = new UiText("after");
    column->addWidget(after);
    // The stretch takes up the height left over in the 400 px box, so that the paragraph is not
    // made taller than heightForWidth(120).
    column->addStretch(1);
    box->setFixedWidth(120);
    window.resize(400, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window has no layout of its own, so the box gets its height by hand. processEvents then
    // lets pending layout requests run before the geometry is read.
    box->resize(120, 400);
    QApplication::processEvents();

    EXPECT_EQ(paragraph->width(), 120);
    EXPECT_GE(paragraph->height(), 3 * 21) << "every line of the wrapped sentence shows";
    EXPECT_EQ(paragraph->height(), paragraph->heightForWidth(120));
    EXPECT_GE(after->y(), paragraph->geometry().bottom()) << "what follows comes under the last line";
}

TEST_F(TextTest, SizesFollowEveryChangeThatMovesTheGlyphs)
{
    // Each step changes what the text's size hint and its height at 100 px were a moment ago:
    // sizes measured once are never given again after a change that moves the glyphs.
    auto *text = add(new UiText("alpha beta gamma delta"));
    // The order matters, as each step builds on the state the former ones left: "own style gone"
    // needs the size 20 set two steps earlier, and "ellipsis" needs the one-line limit to have
    // something to cut.
    const struct {
        const char *change;
        std::function<void()> apply;
    } steps[] = {
        {"text", [&] { text->setText("alpha beta gamma delta epsilon zeta eta theta"); }},
        {"rich text",
         [&] {
             text->setTextSpan(UiTextSpan{"alpha ", UiTextStyle{.fontSize = 26}});
         }},
        {"plain again", [&] { text->setTextSpan(std::nullopt); }},
        {"style", [&] { text->setStyle(UiTextStyle{.fontSize = 20}); }},
        {"selected style",
         [&] { text->setStyleSelector([](const UiTextStyles &s) { return s.body().small; }); }},
        {"own style gone", [&] { text->setStyle(std::nullopt); }},
        {"scale", [&] { provider->controller()->setTheme(UiTheme::light(1.5)); }},
        {"width of its own", [&] { text->setMaximumWidth(100); }},
        {"line limit", [&] { text->setMaxLines(1); }},
        {"ellipsis", [&] { text->setOverflow(UiTextOverflow::ellipsis); }},
    };
    auto sizes = [&] { return std::pair(text->sizeHint(), text->heightForWidth(100)); };
    auto before = sizes();
    for (const auto &step : steps) {
        step.apply();
        EXPECT_EQ(sizes(), sizes()) << step.change; // asked again, the same
        EXPECT_NE(sizes(), before) << step.change;
        // Moves the mark on, so each step is held against the one just before it and not against
        // the start.
        before = sizes();
    }

    // A text without a kit style takes the font it inherits.
    auto *plain = add(new UiText("inherited"));
    const QSize small = plain->sizeHint();
    QFont large = plain->font();
    large.setPixelSize(40);
    plain->setFont(large);
    EXPECT_GT(plain->sizeHint().height(), small.height());
}

TEST_F(TextTest, HeightsAfterTheNaturalWidthAreThoseOfAFreshText)
{
    // A text measured first at no width (as a layout asks its size hint) gives at each width the
    // height a text asked only there gives: at and above the width of its widest line, and below.
    const struct {
        const char *text;
        std::optional<int> maxLines;
    } cases[] = {
        {"alpha beta", std::nullopt},
        {"alpha\nbeta gamma delta", std::nullopt},
        {"alpha beta gamma delta epsilon", 2},
        {"0123456789012345678901234567890123456789", std::nullopt},
    };
    // add() already asks a size hint, but before the style, limit and overflow are set. Those
    // setters must drop what was measured, or the heights below would belong to another style.
    const auto make = [&](const char *content, std::optional<int> maxLines) {
        auto *text = add(new UiText(QString::fromLatin1(content)));
        text->setStyleSelector([](const UiTextStyles &s) { return s.body().large; });
        text->setMaxLines(maxLines);
        text->setOverflow(UiTextOverflow::ellipsis);
        return text;
    };
    for (const auto &c : cases) {
        UiText *measured = make(c.text, c.maxLines);
        const int natural = measured->sizeHint().width();
        // From the natural width up, the lines fit as they are; one pixel less is where wrapping
        // can start, and 30 is far into it. A fresh text for each width keeps one answer from
        // influencing the next.
        for (const int width : {natural + 40, natural + 1, natural, natural - 1, natural / 2, 30}) {
            UiText *fresh = make(c.text, c.maxLines);
            EXPECT_EQ(measured->heightForWidth(width), fresh->heightForWidth(width))
                << c.text << " at " << width;
        }
    }
}

TEST_F(TextTest, APaintedTextShowsEveryChangeAsATextMadeWithIt)
{
    // A text keeps the layout it painted: after each change, painted again, it looks as a text
    // given the same steps that never painted before them.
    const struct {
        const char *change;
        std::function<void(UiText *)> apply;
    } steps[] = {
        {"text", [](UiText *t) { t->setText("alpha beta gamma delta epsilon"); }},
        {"rich text",
         [](UiText *t) {
             UiTextSpan span{"alpha ", UiTextStyle{.fontSize = 20}};
             span.children.push_back({"beta", UiTextStyle{.color = QColor(Qt::blue)}});
             t->setTextSpan(span);
         }},
        {"colour", [](UiText *t) { t->setColor(QColor(Qt::red)); }},
        {"another colour", [](UiText *t) { t->setColor(QColor(Qt::darkGreen)); }},
        {"plain again", [](UiText *t) { t->setTextSpan(std::nullopt); }},
        {"style", [](UiText *t) { t->setStyle(UiTextStyle{.fontSize = 18}); }},
        {"selected style",
         [](UiText *t) { t->setStyleSelector([](const UiTextStyles &s) { return s.body().small; }); }},
        {"width", [](UiText *t) { t->resize(90, 80); }},
        {"line limit", [](UiText *t) { t->setMaxLines(2); }},
        {"ellipsis", [](UiText *t) { t->setOverflow(UiTextOverflow::ellipsis); }},
        {"inherited font",
         [](UiText *t) {
             t->setStyleSelector({});
             QFont font = t->font();
             font.setPixelSize(24);
             t->setFont(font);
         }},
    };
    auto *text = add(new UiText("alpha beta"));
    text->resize(300, 80);
    for (size_t done = 0; done < std::size(steps); ++done) {
        // Makes the text paint its state before the step, so that it has a layout to keep. The
        // twin goes through the same steps without painting in between.
        text->grab();
        steps[done].apply(text);
        auto *twin = add(new UiText("alpha beta"));
        twin->resize(300, 80);
        for (size_t i = 0; i <= done; ++i)
            steps[i].apply(twin);
        EXPECT_EQ(text->grab().toImage(), twin->grab().toImage()) << steps[done].change;
        delete twin;
    }
    // The text still holds what it painted under the light theme at scale 1, while this last twin
    // is made after the switch and replays the whole list.
    provider->controller()->setTheme(UiTheme::dark(1.5));
    auto *twin = add(new UiText("alpha beta"));
    twin->resize(300, 80);
    for (const auto &step : steps)
        step.apply(twin);
    EXPECT_EQ(text->grab().toImage(), twin->grab().toImage()) << "theme";
}

} // namespace
