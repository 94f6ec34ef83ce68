// Renders every control of the kit in each palette at scales 1.0 and 0.75 into PNG files in
// the build folder (ui_kit/render/<control>_<theme>_<scale>.png), for a person to look at.
// Adding a control is one row in samples(). The pictures are checked where a colour is known:
// every opaque button, tag and menu row shows its look's fill, and some samples check more.

#include "effects/collapse_effect.h"
#include "effects/ui_shadow_painter.h"
#include "support/location_wrapper.h"
#include "support/ui_icons.h"
#include "support/ui_pressable.h"
#include "support/ui_scroll_bar_style.h"
#include "theme/ui_font_face.h"
#include "theme/ui_material_theme_data.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/autocomplete/ui_autocomplete_input.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/control_container/ui_control_container.h"
#include "ui_components/dialog/ui_dialog_route.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/menu/ui_default_menu_wrapper.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/radio_button/ui_radio_button.h"
#include "ui_components/sizeable_tab_view/ui_sizeable_tab_view.h"
#include "ui_components/status_bg/ui_status_bg.h"
#include "ui_components/switcher/ui_switcher.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"
#include "ui_components/value_group/ui_value_group.h"
#include "util/enum_names.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "picture_checks.h"
#include "test_event_loop.h"

namespace {

using namespace std::chrono_literals;

// A rendered page, for a sample's checks.
struct Shot {
    // The picture, page and theme are references to locals of the render loop, so a Shot may not
    // be kept beyond the check it is passed to. The file name is a copy, used in failure messages.
    const QImage &picture;
    const QWidget &page;
    const UiTheme &theme;
    std::string file;

    // The colour of a widget's own fill: halfway between its left edge and its content, at mid
    // height; none when the content starts at the edge (the icon of a mini tag).
    std::optional<QColor> fillOf(const QWidget &widget) const
    {
        // Starts at the full width, so a widget without visible children is sampled in its middle:
        // 100 px wide gives x = 50, while a first child at x = 12 gives x = 6.
        int contentLeft = widget.width();
        for (const QWidget *child : widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                contentLeft = std::min(contentLeft, child->x());
        // Below 5 px the halfway point would be at most 2 px from the edge, where a border or a
        // rounded corner may be painted instead of the fill.
        if (contentLeft < 5)
            return std::nullopt;
        // The point is in page coordinates and is used as a pixel index, which holds while the
        // picture has one pixel per logical unit.
        return picture.pixelColor(widget.mapTo(&page, QPoint(contentLeft / 2, widget.height() / 2)));
    }

    // The ASSERT leaves this function alone: a widget without a readable fill is reported as a
    // failure, and the caller goes on with its next widget. Callers that accept such widgets have
    // to ask fillOf() first.
    void expectFill(const QWidget &widget, const QColor &expected) const
    {
        const auto shown = fillOf(widget);
        ASSERT_TRUE(shown) << file << " " << widget.metaObject()->className();
        EXPECT_TRUE(testing_support::near(*shown, expected))
            << file << " " << widget.metaObject()->className() << ": " << shown->name().toStdString()
            << " for " << expected.name().toStdString();
    }

    // Every widget of the page that is a W.
    template <typename W>
    std::vector<const W *> all() const
    {
        std::vector<const W *> found;
        // Searches the whole tree as plain widgets and filters with dynamic_cast, so it also finds
        // classes without Q_OBJECT, such as ShadowedBox. Hidden widgets are left out because the
        // picture doesn't show them.
        for (const QWidget *widget : page.findChildren<QWidget *>())
            if (const auto *w = dynamic_cast<const W *>(widget); w && w->isVisible())
                found.push_back(w);
        return found;
    }
};

// One picture page: its content, how long it runs and what it must show. The name becomes the
// start of the file name, so two samples with the same name would overwrite each other's pictures.
struct Sample {
    const char *name;
    // Called once for each palette and scale, so it has to make new widgets on every call; the
    // page's layout takes the returned one over.
    std::function<QWidget *(const UiThemePtr &)> build;
    // How long the page runs before it is taken: animations and reports after layout need a
    // moment (a busy indicator starts as a dot).
    std::chrono::milliseconds settle = 0ms;
    // What the picture must show beyond the fills of the pressable controls.
    std::function<void(const Shot &)> check = {};
};

// Builds a table with one row per entry of the first enum and one column per entry of the second.
// Both are walked through their EnumNames tables, so a value added there appears in the picture
// without a change here.
template <typename Row, typename Column>
QWidget *grid(const std::function<QWidget *(Row, Column)> &cell)
{
    auto *box = new QWidget;
    auto *layout = new QGridLayout(box);
    layout->setSpacing(8);
    int r = 0;
    for (const auto &[row, rowName] : EnumNames<Row>::table) {
        int c = 0;
        // The left alignment keeps each cell at its own width; without it a button would be
        // stretched to the widest one in its column and its natural size could not be judged.
        for (const auto &[column, columnName] : EnumNames<Column>::table)
            layout->addWidget(cell(row, column), r, c++, Qt::AlignLeft);
        ++r;
    }
    return box;
}

// Widgets one after the other, from the start: down a column or along a row.
QWidget *lineUp(QBoxLayout::Direction direction, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget;
    auto *layout = new QBoxLayout(direction, box);
    const bool row = direction == QBoxLayout::LeftToRight;
    layout->setSpacing(row ? 12 : 8);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 0, row ? Qt::AlignVCenter : Qt::AlignLeft);
    // In a row the stretch takes up the spare width, so the widgets stay together at the start. A
    // column gets the same result across its width from Qt::AlignLeft.
    if (row)
        layout->addStretch(1);
    return box;
}

QWidget *column(std::initializer_list<QWidget *> widgets)
{
    return lineUp(QBoxLayout::TopToBottom, widgets);
}

UiButton *button(const QString &label, ButtonTypeEnum type, ButtonModeEnum mode)
{
    auto *b = new UiButton(label);
    b->setType(type);
    b->setMode(mode);
    // The empty action makes this a button that can be pressed, in contrast to the "no action" one
    // in button_states.
    b->setOnPressed([] {});
    return b;
}

// A button whose action never finishes, pressed once so that it stays busy.
UiButton *busyButton(const QString &label, QWidget *prefix)
{
    // The timer is never started, so a coroutine waiting for its timeout stays suspended and the
    // button stays busy. It is static because the wait goes on after this function has returned.
    static QTimer never;
    auto *b = new UiButton(label);
    b->setType(ButtonTypeEnum::primary);
    if (prefix)
        b->setPrefix(prefix);
    b->setOnPressedAsync([]() -> QCoro::Task<void> { co_await qCoro(&never, &QTimer::timeout); });
    // The zero timer fires when events are next processed, which the render loop does after
    // showing the page. With b as its context, the call is dropped if the button is deleted first.
    QTimer::singleShot(0, b, [b] {
        b->setFocus();
        // The press and the release are both sent to make one complete key stroke. sendEvent()
        // delivers before it returns, so events on the stack are enough.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(b, &press);
        QCoreApplication::sendEvent(b, &release);
    });
    return b;
}

// A control shown under the pointer, and pressed when `pressed`, once the page shows.
template <typename W>
W *pointedAt(W *widget, bool pressed)
{
    // Everything waits for the zero timer because mapToGlobal() needs the widget at its final
    // place, which it has once the page is laid out.
    QTimer::singleShot(0, widget, [widget, pressed] {
        const QPointF at(4, 4);
        QEnterEvent enter(at, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &enter);
        // The press has no matching release, so the control is still held down when the picture is
        // taken.
        if (pressed) {
            QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &press);
        }
    });
    return widget;
}

UiIcon *icon(char32_t codePoint)
{
    // The side is given as a function of the theme's sizes, not as a number, so the icon scales
    // with the page: 4·u2 is 20 px at scale 1.
    return new UiIcon(lineIcon(codePoint), [](const UiSize &size) { return 4 * size.u2(); });
}

// A menu-like box drawn over one of the theme's shadow lists, with room for the shadow.
class ShadowedBox : public QWidget {
public:
    // The pointer to member picks the list, for example &UiShadow::menu, and the constructor
    // copies it out of the theme.
    ShadowedBox(UiThemePtr theme, std::vector<UiBoxShadow> UiShadow::*list)
        : _theme(std::move(theme)), _shadows(_theme->shadow().*list)
    {
        // Whatever the shadows reach beyond the box becomes the contents margin, so contentsRect()
        // is the box itself and the shadow isn't clipped at the widget's edge.
        const QMarginsF reach = UiShadowPainter::extent(_shadows);
        setContentsMargins(reach.toMargins());
        // The margins are added around a box of constant size: a reach of 10 px on each side gives
        // a widget of 180 × 90 for the 160 × 70 box.
        setFixedSize(QSize(160, 70).grownBy(contentsMargins()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QRectF box = contentsRect();
        const UiBorderRadius radius = UiBorderRadius::circular(3 * _theme->size().u1());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shadow goes first and the opaque parts over it; in the other order it would darken
        // the box.
        UiShadowPainter::paint(painter, box, radius, _shadows);
        painter.fillPath(roundedRectPath(box, radius), _theme->colorScheme().bg().overlayColor());
        painter.setPen(QPen(_theme->colorScheme().lines().line1, 1));
        // A 1 px pen is centred on its path, so moving the path in by half a pixel makes the line
        // cover exactly the outermost pixel of the box instead of straddling its edge.
        painter.drawPath(roundedRectPath(box.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    }

private:
    // Must stay declared before _shadows: members are initialised in declaration order, and the
    // shadow list is read through _theme.
    UiThemePtr _theme;
    std::vector<UiBoxShadow> _shadows;
};

// A tool tip as the theme's data for Qt's own widgets describes it: the double border around
// the overlay colour, the tip's padding and text style.
class TooltipBox : public QWidget {
public:
    TooltipBox(UiThemePtr theme, const QString &text) : _theme(std::move(theme))
    {
        const UiMaterialThemeData::Tooltip &tip = _theme->toMaterialThemeData().tooltip;
        auto *label = new UiText(text);
        label->setStyle(tip.textStyle);
        auto *layout = new QVBoxLayout(this);
        // The margins hold the padding and the border's width together, so the label starts inside
        // both. The fill check in the shadows sample depends on this room: it reads a pixel
        // halfway between the edge and the label.
        layout->setContentsMargins((tip.padding + tip.border.dimensions()).toMargins());
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const UiMaterialThemeData::Tooltip &tip = _theme->toMaterialThemeData().tooltip;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The border is painted around the box it is given, so the box is first shrunk by the
        // border's width; otherwise the border would fall outside the widget and be cut off.
        const QRectF box = QRectF(rect()).marginsRemoved(tip.border.dimensions());
        // The background fills up to the border's outer edge and the border is painted over it,
        // which leaves no gap between its rings or at the corners.
        painter.fillPath(tip.border.getOuterPath(box), tip.background);
        tip.border.paint(painter, box);
    }

private:
    UiThemePtr _theme;
};

UiStatusBg *section(const QString &text)
{
    return new UiStatusBg(UiStatusBgType::section, new UiText(text));
}

QWidget *row(std::initializer_list<QWidget *> widgets)
{
    return lineUp(QBoxLayout::LeftToRight, widgets);
}

void paintPage(QWidget *page, const UiThemePtr &theme)
{
    // A widget fills itself with its palette's Window colour when this is on, so the picture has
    // the theme's page colour behind the sample. The checks that blend a translucent tint over
    // pageColor() count on exactly that.
    page->setAutoFillBackground(true);
    QPalette colors = page->palette();
    colors.setColor(QPalette::Window, theme->colorScheme().bg().pageColor());
    colors.setColor(QPalette::WindowText, theme->colorScheme().text().regular());
    page->setPalette(colors);
}

// A control that opens something over its window (a popover, a dialog), shown open: `open`
// builds it on a host window, opens it and returns the window it opened, if any (a dialog is a
// layer of the host); the picture is the host with that window drawn over it where it lies.
QWidget *opened(const UiThemePtr &theme, QSize hostSize, const std::function<QWidget *(QWidget *host)> &open)
{
    // The host lives for this call alone; what is parented to it goes with it on return, and just
    // the picture survives. It is shown before `open` runs because popovers need a window on the
    // screen to be placed against.
    QWidget host;
    new UiThemeProvider(&host, theme);
    paintPage(&host, theme);
    host.resize(hostSize);
    host.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    QWidget *window = open(&host);
    testing_support::spin(std::chrono::milliseconds(350)); // fades and transitions
    QPixmap picture = host.grab();
    if (window) {
        QPainter painter(&picture);
        // Both origins are taken in screen coordinates and subtracted: a menu at (300, 140) over a
        // host at (40, 100) is drawn at (260, 40). Anything beyond the host's area is clipped, so
        // hostSize has to leave room for the menu.
        painter.drawPixmap(window->mapToGlobal(QPoint(0, 0)) - host.mapToGlobal(QPoint(0, 0)),
                           window->grab());
    }
    // The page gets a label with a picture instead of live controls, so the render loop finds no
    // pressables in it and checks no fills for these samples.
    auto *label = new QLabel;
    label->setPixmap(picture);
    return label;
}

// Builds one menu whose rows cover the hover, trailing, leading, no-action and own-colour cases.
// Every enabled row gets `close` as its action, so a tap on it closes the menu that the rows are
// shown in.
QWidget *menuRows(const UiThemePtr &theme, const std::function<void()> &close)
{
    auto *rows = new QWidget;
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Returns the row so that the caller can add what only some rows have. Without a glyph no icon
    // is set, which leaves the start of the row free for the radio button below.
    auto add = [&](const QString &text, std::optional<char32_t> glyph, bool enabled) {
        auto *item = new UiMenuListItem(text);
        if (glyph)
            item->setIcon(lineIcon(*glyph));
        if (enabled)
            item->setOnTap(close);
        layout->addWidget(item);
        return item;
    };
    // Just the enter event is sent, with no press, so the row shows its hover look and its closing
    // action does not run.
    pointedAt(add("Reboot (under the pointer)", 0xEB5B, true), false);
    add("Change pools", 0xEBCA, true)->setTrailing(new UiCheckbox(true));
    add("Unlock (no action)", 0xEAD2, false);
    auto *selected = add("Sorted by address", std::nullopt, true);
    selected->setLeading(new UiRadioButton(true));
    add("Remove", 0xEC48, true)->setColor(theme->colorScheme().error().main);
    return new UiDefaultMenuWrapper(theme, rows);
}

// A field that is focused once the page shows, so that its counter shows.
UiInput *focused(UiInput *input)
{
    // The request waits for the event loop because the focus can't be held by a window that isn't
    // showing yet.
    QTimer::singleShot(0, input, [input] { input->controller()->focusNode()->requestFocus(); });
    return input;
}

UiInputController *controller(UiInputController::Options options, QObject *owner)
{
    // The owner is the sample's box or host, so the controller is deleted together with the inputs
    // that use it.
    return new UiInputController(std::move(options), owner);
}

std::optional<QString> required(const QString &text)
{
    // A returned text is the error message and std::nullopt means valid: "" gives "A value is
    // required" and "rig-01" gives no error.
    return text.isEmpty() ? std::optional<QString>("A value is required") : std::nullopt;
}

// The list holds functions, not widgets: nothing is built until the render loop calls a sample's
// build(), once for each theme.
std::vector<Sample> samples()
{
    return {
        {"button_modes",
         [](const UiThemePtr &) {
             return grid<ButtonTypeEnum, ButtonModeEnum>([](ButtonTypeEnum type, ButtonModeEnum mode) {
                 return button(enumNameText(type) + " " + enumNameText(mode), type, mode);
             });
         }},
        {"button_sizes",
         [](const UiThemePtr &) {
             return grid<ButtonSizeEnum, ButtonTypeEnum>([](ButtonSizeEnum size, ButtonTypeEnum type) {
                 auto *b = button(enumNameText(size), type, ButtonModeEnum::standard);
                 b->setSize(size);
                 b->setPrefix(icon(0xE8D2));
                 return b;
             });
         }},
        {"button_states",
         [](const UiThemePtr &) {
             auto *disabled = button("disabled", ButtonTypeEnum::primary, ButtonModeEnum::standard);
             disabled->setEnabled(false);
             auto *noAction = new UiButton("no action");
             auto *first = button("first", ButtonTypeEnum::standard, ButtonModeEnum::standard);
             // Sets one button up as a member at the left of a group, so its corners and edges can
             // be compared with the free-standing ones around it.
             first->setGroupAlignment(UiAlignment::centerLeft());
             auto *iconOnly = UiButton::icon(lineIcon(0xE9A1), [](const UiSize &s) { return 4 * s.u2(); });
             iconOnly->setMode(ButtonModeEnum::backgroundedText);
             iconOnly->setOnPressed([] {});
             auto pointed = [](const QString &label, ButtonModeEnum mode, bool pressed) {
                 return static_cast<QWidget *>(
                     pointedAt(button(label, ButtonTypeEnum::primary, mode), pressed));
             };
             // The busy, hovered and pressed buttons get their events from zero timers, after the
             // page shows. The settle time below covers that and lets the busy indicators grow to
             // a visible size.
             return column({disabled, noAction, first, iconOnly, busyButton("saving", icon(0xE8D2)),
                            busyButton("label only", nullptr),
                            row({pointed("hovered", ButtonModeEnum::standard, false),
                                 pointed("pressed", ButtonModeEnum::standard, true),
                                 pointed("hovered plain", ButtonModeEnum::plain, false),
                                 pointed("hovered text", ButtonModeEnum::backgroundedText, false)})});
         },
         400ms},
        {"tags",
         [](const UiThemePtr &) {
             return grid<TagTypeEnum, TagThemeEnum>([](TagTypeEnum type, TagThemeEnum tagTheme) {
                 auto *tag = new UiTag(enumNameText(type) + " " + enumNameText(tagTheme));
                 tag->setType(type);
                 tag->setTagTheme(tagTheme);
                 return tag;
             });
         }},
        {"tag_sizes",
         [](const UiThemePtr &) {
             return grid<TagSizeEnum, TagThemeEnum>([](TagSizeEnum size, TagThemeEnum tagTheme) {
                 auto *tag = new UiTag(enumNameText(size));
                 tag->setSize(size);
                 tag->setTagTheme(tagTheme);
                 tag->setPrefix(icon(0xE9C8));
                 return tag;
             });
         }},
        {"texts",
         [](const UiThemePtr &) {
             auto *header = new UiText("Header large");
             header->setStyleSelector([](const UiTextStyles &s) { return s.header().large; });
             auto *body = new UiText("Body text that wraps onto a second line when it is long "
                                     "enough, and is cut after two lines with an ellipsis at "
                                     "the end of the second one, like this line here.");
             body->setStyleSelector([](const UiTextStyles &s) { return s.body().medium; });
             // The line limit works together with the fixed width: without a width the text would
             // have no reason to wrap, and the cut with the ellipsis would not appear.
             body->setMaxLines(2);
             body->setOverflow(UiTextOverflow::ellipsis);
             body->setFixedWidth(260);
             // Digits, Latin and Cyrillic letters stand in one line, so a face that lacks one of
             // them shows up next to the others.
             auto *value = new UiText("1 234.5 TH/s  Ёжик");
             value->setStyleSelector([](const UiTextStyles &s) { return s.value24(); });
             auto *caption = new UiText("caption9 CAPTION");
             caption->setStyleSelector([](const UiTextStyles &s) { return s.caption9(); });
             auto *rich = new UiText;
             rich->setStyleSelector([](const UiTextStyles &s) { return s.body().large; });
             // Each child span brings its own style, and the root has none, so "Rich text: " is
             // left to the widget's style. " and back" is nested in the value24 span to show that
             // a style deeper down replaces the one around it.
             rich->setTextSpan(UiTextSpan{
                 "Rich text: ",
                 std::nullopt,
                 {
                     {"bold13 ", UiTextStyles().bold13()},
                     {"accent ", UiTextStyle{.color = QColor(0xFF84CAE4)}},
                     {"value24", UiTextStyles().value24(), {{" and back", UiTextStyles().caption9()}}},
                 }});
             auto *richCut = new UiText;
             richCut->setTextSpan(UiTextSpan{"A rich line cut with an ellipsis ",
                                             std::nullopt,
                                             {{"in bold14 after a while", UiTextStyles().bold14()}}});
             // Limits rich text to a single line, so the cut has to work in a line that mixes two
             // styles, not just in plain text.
             richCut->setMaxLines(1);
             richCut->setOverflow(UiTextOverflow::ellipsis);
             richCut->setFixedWidth(260);
             return column({header, body, value, caption, rich, richCut});
         }},
        {"status_bgs",
         [](const UiThemePtr &) {
             auto *box = new QWidget;
             auto *layout = new QGridLayout(box);
             int i = 0;
             // The boxes are added in table order, and the check below pairs them with the table
             // by index; another order here would compare boxes with the wrong types' colours.
             for (const auto &[type, typeName] : EnumNames<UiStatusBgType>::table) {
                 auto *text = new UiText(QString::fromLatin1(typeName));
                 text->setStyleSelector([](const UiTextStyles &s) { return s.bold13(); });
                 // Four to a line: index 5 goes to row 1, column 1.
                 layout->addWidget(new UiStatusBg(type, text), i / 4, i % 4);
                 ++i;
             }
             return box;
         },
         0ms,
         [](const Shot &shot) {
             // The boxes in the order of the types, each tinting the page.
             const auto boxes = shot.all<UiStatusBg>();
             // Stops the check if the counts differ, since the loop below uses one index for both
             // lists.
             ASSERT_EQ(boxes.size(), EnumNames<UiStatusBgType>::table.size());
             // The picture holds the tint already blended with the page, so the expected colour is
             // the type's background laid over this one, not the background itself.
             const QColor page = shot.theme.colorScheme().bg().pageColor();
             for (size_t i = 0; i < boxes.size(); ++i)
                 shot.expectFill(
                     *boxes[i],
                     testing_support::over(
                         getBackground(EnumNames<UiStatusBgType>::table[i].first, shot.theme), page));
         }},
        {"value_groups",
         [](const UiThemePtr &theme) {
             auto *box = new QWidget;
             auto *layout = new QHBoxLayout(box);
             for (const auto &[size, sizeName] : EnumNames<UiValueGroupSizeEnum>::table)
                 layout->addWidget(new UiValueGroup(theme, "98.7 TH/s", QString::fromLatin1(sizeName), size));
             return box;
         }},
        {"dividers",
         [](const UiThemePtr &) {
             auto *box = new QWidget;
             // The fixed width gives the horizontal dividers a known length to fill.
             box->setFixedWidth(320);
             auto *layout = new QVBoxLayout(box);
             layout->addWidget(UiDivider::horizontal(std::nullopt));
             layout->addWidget(UiDivider::titled("Section"));
             auto *row = new QWidget;
             auto *rowLayout = new QHBoxLayout(row);
             rowLayout->addWidget(new UiText("left"));
             rowLayout->addWidget(UiDivider::vertical(20));
             rowLayout->addWidget(new UiText("right"));
             layout->addWidget(row);
             return box;
         }},
        {"shadows",
         [](const UiThemePtr &theme) {
             auto *box = new QWidget;
             auto *layout = new QHBoxLayout(box);
             layout->addWidget(new ShadowedBox(theme, &UiShadow::panel));
             layout->addWidget(new ShadowedBox(theme, &UiShadow::menu));
             layout->addWidget(new TooltipBox(theme, "A tool tip in its double border"), 0, Qt::AlignVCenter);
             return box;
         },
         0ms,
         [](const Shot &shot) {
             // A ShadowedBox has no children, so fillOf() reads the middle of the widget, well
             // inside the box and away from its shadow and line.
             for (const ShadowedBox *box : shot.all<ShadowedBox>())
                 shot.expectFill(*box, shot.theme.colorScheme().bg().overlayColor());
             const auto tips = shot.all<TooltipBox>();
             // Must hold before front() is used, which is undefined on an empty vector.
             ASSERT_EQ(tips.size(), 1u);
             shot.expectFill(*tips.front(), shot.theme.toMaterialThemeData().tooltip.background);
         }},
        {"collapse_and_location",
         [](const UiThemePtr &) {
             // Collapse effects held at 0, 40 % and 100 % of a 100 px limit, linear for the
             // picture; then a wrapper that reports its tag's size into the text beside it.
             auto *box = new QWidget;
             auto *layout = new QHBoxLayout(box);
             for (const double target : {0.0, 0.4, 1.0}) {
                 auto *effect = new CollapseEffect(
                     section(QStringLiteral("collapse %1\nsecond line\nthird line\nfourth line").arg(target)),
                     {.curve = QEasingCurve::Linear, .constraintsLimit = 100});
                 // With the linear curve the share of the limit equals the target: 0.4 of 100 px
                 // leaves 40 px, so the lower lines of the section are cut off.
                 effect->setTarget(target);
                 layout->addWidget(effect, 0, Qt::AlignTop);
             }
             // Here the limit applies to the width: 0.5 of 160 px leaves 80 px.
             auto *sideways = new CollapseEffect(
                 section("sideways collapse at 50 %"),
                 {.curve = QEasingCurve::Linear, .constraintsLimit = 160, .horizontal = true});
             sideways->setTarget(0.5);
             layout->addWidget(sideways, 0, Qt::AlignTop);
             // Made before the wrapper because the callback captures it. If the picture still says
             // "no size yet", the wrapper reported nothing during the settle time.
             auto *report = new UiText("no size yet");
             auto *tag = new UiTag("measured tag");
             tag->setTagTheme(TagThemeEnum::light);
             layout->addWidget(
                 new LocationWrapper(
                     tag,
                     [report](QSize size) {
                         report->setText(
                             QStringLiteral("reported %1 × %2").arg(size.width()).arg(size.height()));
                     }),
                 0, Qt::AlignTop);
             layout->addWidget(report, 0, Qt::AlignTop);
             return box;
         },
         50ms},
        {"toggles",
         [](const UiThemePtr &) {
             // The value is a tri-state: std::nullopt stands for mixed, next to true and false.
             auto *mixed = new UiCheckbox(std::nullopt);
             auto *disabledOn = new UiCheckbox(true);
             disabledOn->setEnabled(false);
             auto *disabledOff = new UiCheckbox(false);
             disabledOff->setEnabled(false);
             auto *focusedBox = new UiCheckbox(false);
             // Focus is asked for after the page shows, and the settle time gives the focus look
             // time to appear.
             QTimer::singleShot(0, focusedBox, [focusedBox] { focusedBox->setFocus(); });
             return column({row({new UiCheckbox(true), mixed, new UiCheckbox(false), disabledOn, disabledOff,
                                 focusedBox}),
                            row({new UiSwitcher(true), new UiSwitcher(false)}),
                            row({new UiRadioButton(true), new UiRadioButton(false)})});
         },
         50ms},
        {"inputs",
         [](const UiThemePtr &theme) {
             auto *box = new QWidget;
             box->setFixedWidth(340);
             auto *layout = new QVBoxLayout(box);
             layout->setSpacing(10);
             layout->addWidget(new UiInput({.label = "Worker", .placeholder = "worker name"}));
             // The limit is set so that there is a count to show: "rig-01" uses 6 of the 12
             // characters.
             layout->addWidget(focused(
                 new UiInput({.controller = controller({.maxLength = 12, .text = QString("rig-01")}, box)})));
             auto *invalid = controller({.validators = {required}}, box);
             // The text is empty, so required() returns its message. Validating here puts the
             // error into the picture without anyone editing the field.
             invalid->validate();
             layout->addWidget(new UiInput({.controller = invalid, .inlineLabel = "Pool URL"}));
             auto *disabled = new UiInput({.controller = controller({.text = QString("disabled")}, box)});
             disabled->setEnabled(false);
             layout->addWidget(disabled);
             auto *unit = new UiText("TH/s");
             layout->addWidget(
                 new UiInput({.controller = controller({.text = QString("98.7")}, box), .addon = unit}));
             layout->addWidget(new UiInput(
                 {.controller = controller({.isPassword = true, .text = QString("secret")}, box)}));
             // Read-only with a menu makes this a field whose value is picked from a list. It
             // stays closed here; the drop_down sample shows the same kind of field open.
             layout->addWidget(new UiInput({.controller = controller({.text = QString("Antminer S19")}, box),
                                            .readOnly = true,
                                            .menuBuilder = [theme](const PopoverMenuContentBuilderParams &p) {
                                                return menuRows(theme, p.close);
                                            }}));
             return box;
         },
         50ms},
        {"menu",
         [](const UiThemePtr &theme) {
             return opened(theme, {320, 300}, [theme](QWidget *host) -> QWidget * {
                 auto *button = new UiMenuButton({.menuBuilder =
                                                      [theme](const PopoverMenuContentBuilderParams &p) {
                                                          return menuRows(theme, p.close);
                                                      },
                                                  .focusMenuOnOpen = true},
                                                 host);
                 button->move(260, 20);
                 // The host is already visible, and Qt does not show a child added to a visible
                 // parent by itself, so each control built in an `opened` sample is shown
                 // explicitly.
                 button->show();
                 button->controller()->show();
                 // Read after show(), when the menu exists; returning it lets opened() draw this
                 // separate window over the host's picture.
                 return button->popover()->menu();
             });
         }},
        {"drop_down",
         [](const UiThemePtr &theme) {
             return opened(theme, {360, 320}, [theme](QWidget *host) -> QWidget * {
                 auto *input = new UiInput({.controller = controller({.text = QString("Antminer S19")}, host),
                                            .readOnly = true,
                                            .menuBuilder =
                                                [theme](const PopoverMenuContentBuilderParams &p) {
                                                    return menuRows(theme, p.close);
                                                }},
                                           host);
                 // The host has no layout, so the field is placed by hand: 20 px in and 320 wide
                 // leaves 20 px on the right of the 360 px host.
                 input->setGeometry(20, 20, 320, input->sizeHint().height());
                 input->show();
                 input->menuButton()->controller()->show();
                 return input->menuButton()->popover()->menu();
             });
         }},
        {"autocomplete",
         [](const UiThemePtr &theme) {
             return opened(theme, {360, 260}, [theme](QWidget *host) -> QWidget * {
                 auto *c = controller({}, host);
                 auto *autocomplete = new UiAutocompleteInput(
                     theme, c,
                     [](const QString &text) {
                         // Matching is by substring and respects case: "str" finds all three
                         // names, "eu" just the last, and an empty text finds none.
                         QStringList matching;
                         for (const QString candidate :
                              {"stratum.alpha.example", "stratum.beta.example", "eu.stratum.example"})
                             if (!text.isEmpty() && candidate.contains(text))
                                 matching.append(candidate);
                         return matching;
                     },
                     [](UiInputController *ic) { return new UiInput({.controller = ic}); }, host);
                 autocomplete->setGeometry(20, 20, 320, autocomplete->sizeHint().height());
                 autocomplete->show();
                 // The order matters: the field takes the focus first, then the keys go to the
                 // focus node's widget, and the suggestions that the typing brings up are read
                 // last.
                 c->focusNode()->requestFocus();
                 QTest::keyClicks(c->focusNode()->widget(), "str");
                 return autocomplete->menuButton()->popover()->menu();
             });
         }},
        {"control_containers",
         [](const UiThemePtr &theme) {
             auto *box = new QWidget;
             box->setFixedWidth(420);
             auto *layout = new QVBoxLayout(box);
             layout->setSpacing(10);
             layout->addWidget(new UiControlContainer({.icon = lineIcon(0xE8C0),
                                                       .title = "Switch pool",
                                                       .subtitle = "When the first pool fails",
                                                       .trailing = new UiSwitcher(true)}));
             auto *body = new UiText("The body of an open container: settings that belong "
                                     "to the header's switch.");
             body->setFixedWidth(360);
             // Opened from the start, so that the body is part of the picture; the container after
             // it has a body too but leaves this option at its default.
             layout->addWidget(new UiControlContainer({.icon = lineIcon(0xE8D5),
                                                       .title = "Autotune",
                                                       .trailing = new UiSwitcher(false),
                                                       .body = body,
                                                       .initiallyCollapsed = false}));
             // The body's text should not appear in the picture: seeing "hidden" there means that
             // the container did not start collapsed.
             layout->addWidget(new UiControlContainer({.icon = lineIcon(0xE9C6),
                                                       .title = "Danger zone",
                                                       .subtitle = "Collapsed",
                                                       .trailing = new UiTag("3"),
                                                       .body = new UiText("hidden"),
                                                       .colorSet = theme->colorScheme().warning()}));
             return box;
         }},
        {"sizeable_tab_view",
         [](const UiThemePtr &) {
             // Static, so the stream outlives this call and is shared by all palettes and scales.
             // It holds 1, the same as the index passed to the view, so the second tab is the one
             // shown from the start.
             static StreamSubject<int> index(1);
             QList<QWidget *> tabs;
             for (const auto &[text, size] :
                  {std::pair{"first", QSize(120, 40)}, std::pair{"second, shown", QSize(200, 60)},
                   std::pair{"third", QSize(160, 50)}}) {
                 auto *tab = new UiStatusBg(UiStatusBgType::section, new UiText(text));
                 // Each tab has a different size, so the picture tells whether the view took the
                 // size of the tab it shows.
                 tab->setFixedSize(size);
                 tabs.append(tab);
             }
             return new UiSizeableTabView(tabs, index.stream(), 1, std::chrono::milliseconds(150),
                                          std::chrono::milliseconds(150));
         }},
        {"dialog",
         [](const UiThemePtr &theme) {
             return opened(theme, {560, 380}, [](QWidget *host) -> QWidget * {
                 // The kit's own box: no decoration is given.
                 UiDialogOptions options{
                     .title = "Change pools",
                     .titleIcon = lineIcon(0xEBCA),
                     .titleSuffix = new UiTag("3 devices"),
                     .width = 420.0,
                 };
                 // The first builder makes the body and the second the actions. Both get the
                 // function that closes the dialog; Save calls it with an empty result, though
                 // nothing presses Save here, so the dialog stays open for the picture.
                 auto *route = new UiDialogRoute(
                     host, options,
                     [](const UiDialogClose &) {
                         return new UiInput({.label = "Pool URL", .placeholder = "stratum+tcp://"});
                     },
                     [](const UiDialogClose &close) {
                         auto *save = new UiButton("Save");
                         save->setType(ButtonTypeEnum::primary);
                         save->setOnPressed([close] { close({}); });
                         return row({save});
                     },
                     {});
                 route->open();
                 return nullptr; // a layer of the host: the host's picture holds it
             });
         }},
        {"scroll_bars",
         [](const UiThemePtr &theme) {
             // A view scrolled part way in both directions, under the application's style.
             auto *area = new QScrollArea;
             area->setFrameShape(QFrame::NoFrame);
             auto *lines = new QLabel;
             QStringList text;
             for (int i = 1; i <= 40; ++i)
                 text << QStringLiteral("Line %1 of a long list that is wider than its view").arg(i);
             lines->setText(text.join(QLatin1Char('\n')));
             QPalette colors = lines->palette();
             colors.setColor(QPalette::WindowText, theme->colorScheme().text().regular());
             lines->setPalette(colors);
             // Comes after the text is set: a scroll area that doesn't resize its widget gives it
             // the size hint of this moment, so text set later would not enlarge the label.
             area->setWidget(lines);
             // Leaves the viewport unpainted, so the page's colour shows behind the lines and the
             // bars.
             area->viewport()->setAutoFillBackground(false);
             area->setFixedSize(260, 160);
             // The bar's maximum is known once the area has been laid out, so scrolling waits for
             // the event loop; a maximum of 600 would give a position of 200.
             QTimer::singleShot(0, area, [area] {
                 area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 3);
             });
             return area;
         },
         50ms},
        {"icons",
         [](const UiThemePtr &) {
             auto *box = new QWidget;
             auto *layout = new QGridLayout(box);
             int i = 0;
             for (const UiIconMapping &row : uiIconTable()) {
                 // Twelve to a line: index 25 goes to row 2, column 1.
                 layout->addWidget(new UiIcon(row.glyph, [](const UiSize &s) { return 4 * s.u2(); }), i / 12,
                                   i % 12);
                 ++i;
             }
             return box;
         }},
    };
}

TEST(Render, EveryControlInEveryPaletteAndScale)
{
    const QDir out(QStringLiteral(UI_KIT_RENDER_DIR));
    // Creates the folder with any missing parents and also succeeds when it is already there. A
    // failure ends the test here, before each picture fails to save in turn.
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    // The application takes ownership of the style. It applies to the whole process, so tests that
    // run later in it get this style too.
    QApplication::setStyle(new UiScrollBarStyle); // as the application has it
    const std::pair<const char *, UiThemePtr (*)(double)> themes[] = {
        {"light", &UiTheme::light}, {"dark", &UiTheme::dark}, {"blue_night", &UiTheme::blueNight}};
    // Each sample is rendered six times, in three palettes at two scales. A failed check is
    // reported and the loop goes on, so one bad picture does not keep the others from being
    // written.
    for (const Sample &sample : samples()) {
        for (const auto &[themeName, factory] : themes) {
            for (const double scale : {1.0, 0.75}) {
                // Declared before the page, so it is destroyed after it and the page's widgets can
                // use the theme up to their end.
                const UiThemePtr theme = factory(scale);
                QWidget page;
                new UiThemeProvider(&page, theme);
                paintPage(&page, theme);
                auto *layout = new QVBoxLayout(&page);
                layout->addWidget(sample.build(theme));
                page.show();
                // Lays the page out and runs the zero timers that set focus, hover and presses. It
                // is needed even with a settle time of 0, as the picture is taken soon after.
                QCoreApplication::processEvents();
                testing_support::spin(sample.settle);
                // The scale is written with two decimals, which gives names such as
                // button_modes_light_1.00.png and button_modes_light_0.75.png.
                const QString file = out.filePath(
                    QStringLiteral("%1_%2_%3.png").arg(sample.name, themeName).arg(scale, 0, 'f', 2));
                const QImage picture = page.grab().toImage();
                EXPECT_TRUE(picture.save(file)) << file.toStdString();
                const Shot shot{picture, page, *theme, file.toStdString()};
                for (const UiPressable *control : shot.all<UiPressable>()) {
                    const QColor fill = control->shownLook().background;
                    // A translucent fill is skipped because the picture holds it blended with what
                    // lies behind. Controls without a readable fill, such as a mini tag, are
                    // skipped too, since expectFill() would count them as failures.
                    if (fill.alpha() == 255 && shot.fillOf(*control))
                        shot.expectFill(*control, fill);
                }
                if (sample.check)
                    sample.check(shot);
            }
        }
    }
}

// An icon that a list paints in row after row is copied from a picture of its glyph: the copy
// holds the pixels the glyph paints itself, at any place within a pixel and any pixel ratio.
TEST(Render, AnIconPaintsTheSamePixelsAsItsGlyphWhereverItStands)
{
    // Paints the reference: the glyph as text in a 120-unit square, scaled to the wanted side by
    // the painter, so a side of 15 gives a factor of 0.125.
    const auto glyph = [](QPainter &painter, const QRectF &rect, UiIconGlyph icon, const QColor &color) {
        // Has to run before the family name is used, or the font could resolve to some other face.
        loadUiKitFonts();
        QFont font(uiIconFontFamily());
        font.setPixelSize(120);
        // Hinting would fit the outline to the pixel grid at the large size; without it the shape
        // scales evenly.
        font.setHintingPreference(QFont::PreferNoHinting);
        const double side = std::min(rect.width(), rect.height());
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The origin moves to the centre of the rectangle, so scaling keeps the glyph centred. The
        // painter isn't restored afterwards, so each glyph needs a painter of its own.
        painter.translate(rect.center());
        painter.scale(side / 120, side / 120);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(-60, -60, 120, 120), Qt::AlignCenter, uiIconText(icon));
    };
    // Tries 27 combinations of ratio, side and place; the fractional sides and places make glyphs
    // start within a pixel.
    for (const double ratio : {1.0, 1.25, 2.0})
        for (const double side : {10.0, 11.25, 15.0})
            for (const QPointF at : {QPointF(6, 4), QPointF(6.5, 4.25), QPointF(7.3, 5.9)}) {
                QImage drawn(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
                // From here on the image is painted in logical units: at ratio 1.25 it has 50 × 50
                // pixels but still measures 40 × 40.
                drawn.setDevicePixelRatio(ratio);
                drawn.fill(QColor(30, 34, 40));
                // Takes over the size, ratio and background; QImage shares its data until one side
                // is painted on, so the two then differ by their painting alone.
                QImage copied = drawn;
                const QRectF rect(at, QSizeF(side, side));
                // Every glyph is painted over the ones before it, and the images are compared once
                // at the end, so a failure names the placement and not the glyph.
                for (const auto &row : uiIconTable()) {
                    {
                        QPainter painter(&drawn);
                        painter.translate(1.5, 0.25);
                        glyph(painter, rect, row.glyph, QColor(200, 120, 60));
                    }
                    QPainter painter(&copied);
                    // The same shift as for the reference, so the copy must respect the painter's
                    // transform: (6, 4) becomes (7.5, 4.25), which at ratio 2 is pixel (15, 8.5).
                    painter.translate(1.5, 0.25);
                    UiIcon::paint(painter, rect, row.glyph, QColor(200, 120, 60));
                }
                // QImage compares pixel by pixel without tolerance, so a single differing edge
                // pixel fails the combination.
                EXPECT_EQ(drawn, copied)
                    << "ratio " << ratio << ", side " << side << " at " << at.x() << ", " << at.y();
            }
}

} // namespace
