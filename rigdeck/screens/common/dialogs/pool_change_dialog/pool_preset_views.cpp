/*
 * Builds the widgets that show pool presets: a summary of a preset's pools, a notice for an empty
 * list and a menu with a row per preset. The summary is a single widget whose layouts hold light
 * items in place of child widgets: the layouts give the items their places and paintEvent() draws
 * them there. Layouts and items are made in themeChanged(), so the summary has nothing to draw
 * before that has run. Menu rows contain such a summary and answer a click by closing the menu
 * first, then loading the preset or calling the edit callback.
 */
#include "screens/common/dialogs/pool_change_dialog/pool_preset_views.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/preset_controller.h"
#include "screens/common/widgets/late_scroll_area.h"
#include "support/ui_text_width.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <cmath>

namespace pool_preset_views {

namespace {

// Keeps the text to one line with an ellipsis, however long it is, since the menu's rows have a
// fixed height.
UiText *smallText(const QString &text, const QColor &color, Qt::Alignment align = Qt::AlignLeft)
{
    auto *label = new UiText(text);
    label->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
    label->setColor(color);
    label->setTextAlign(align);
    label->setMaxLines(1);
    label->setOverflow(UiTextOverflow::ellipsis);
    return label;
}

// A part of a pool summary, placed by the summary's layouts as a widget of its own would be: in
// the room given, no larger than its maximum and centred, and painted by the summary inside
// that place.
class SummaryPart : public QLayoutItem {
public:
    // Claims no spare room by itself; how a row is shared out is left to the stretch factors of
    // the layouts.
    Qt::Orientations expandingDirections() const override { return {}; }
    // Layouts pass over items that call themselves empty, so this must be false for the part to
    // get a place.
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return _place; }
    // Cuts the room down to the maximum size and centres the rest. A text 16 high in a cell of 200
    // by 20 becomes 200 by 16, placed 2 pixels below the cell's top.
    void setGeometry(const QRect &room) override
    {
        const QSize size = room.size().boundedTo(maximumSize());
        _place = QRect(room.topLeft() +
                           QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
                       size);
    }

    // The clip keeps a part from drawing over its neighbours, and restore() takes it away again
    // together with the pen and font the part has set.
    void paint(QPainter &painter) const
    {
        painter.save();
        painter.setClipRect(_place);
        paintIn(painter, _place);
        painter.restore();
    }

protected:
    // `place` is in the coordinates of the summary, not of the part, so drawing has to start from
    // its x and y.
    virtual void paintIn(QPainter &painter, const QRect &place) const = 0;

private:
    QRect _place;
};

// One line in the small body style, elided at its end, its glyphs centred in the line's height
// as a text view sets them; as wide as its line where there is room.
class SummaryText : public SummaryPart {
public:
    SummaryText(QString text, QFont font, QColor color, int height, Qt::Alignment align)
        : _text(std::move(text)), _font(std::move(font)), _color(std::move(color)), _height(height),
          _align(align)
    { }

    // Rounded up, because a text 41.2 wide would be elided in a place of 41 pixels; it asks for
    // 42.
    QSize sizeHint() const override { return {int(std::ceil(uiTextWidth(_font, _text))), _height}; }
    // May shrink to no width at all, so a long URL is elided rather than making the row wider.
    QSize minimumSize() const override { return {0, _height}; }
    // No limit on the width: the part fills its cell, and that gives right-aligned labels an edge
    // to align to.
    QSize maximumSize() const override { return {QLAYOUTSIZE_MAX, _height}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return _height; }

protected:
    void paintIn(QPainter &painter, const QRect &place) const override
    {
        const QFontMetricsF metrics(_font);
        // Elided at paint time from the full text, so a resize needs no rebuilding.
        const QString shown = metrics.elidedText(_text, Qt::ElideRight, place.width());
        const double width = metrics.horizontalAdvance(shown);
        // For right alignment the elided width counts: in a place at x 10 and 60 wide, a text of
        // 42 starts at 28.
        const double left = _align & Qt::AlignRight ? place.x() + place.width() - width : place.x();
        // drawText() with a point takes the baseline, not the top. With a height of 20, an ascent
        // of 12 and a descent of 4, the glyphs leave 4 free, 2 of them above, so the baseline lies
        // 14 below the top.
        const double baseline =
            place.y() + (_height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        painter.setPen(_color);
        painter.setFont(_font);
        painter.drawText(QPointF(left, baseline), shown);
    }

private:
    QString _text;
    QFont _font;
    QColor _color;
    int _height;
    Qt::Alignment _align;
};

// The rule before each pool, as the kit's vertical divider draws it: a line of one pixel between
// its paddings.
class SummaryRule : public SummaryPart {
public:
    SummaryRule(double height, double padding, QColor color)
        : _size(int(std::ceil(1 + 2 * padding)), int(std::ceil(height))), _height(height), _padding(padding),
          _color(std::move(color))
    { }

    // Hint, minimum and maximum are the same, so the rule keeps its size and setGeometry() centres
    // it beside a taller pool.
    QSize sizeHint() const override { return _size; }
    QSize minimumSize() const override { return _size; }
    QSize maximumSize() const override { return _size; }

protected:
    void paintIn(QPainter &painter, const QRect &place) const override
    {
        painter.fillRect(QRectF(place.x() + _padding, place.y(), 1, _height), _color);
    }

private:
    QSize _size;
    double _height;
    double _padding;
    QColor _color;
};

// The three pools of a preset side by side, each after a rule: "Pool n" and "Worker" beside the
// URL and worker, or "--". One widget that paints what a score of text views and rules showed:
// the presets centre holds one per preset, and hundreds of rows made, shown or hidden at once
// held the window up. Its parts stand in layouts as those views stood, so it looks the same.
class PoolPresetSummary : public UiThemedWidget {
public:
    // Copies the first three entries at most, so the preset is not needed after construction.
    // Places without an entry stay empty and are drawn as "--"; further entries are left out.
    PoolPresetSummary(const PoolPreset &preset, bool hovered) : _hovered(hovered)
    {
        setObjectName(QStringLiteral("pool-preset-representation"));
        for (std::size_t index = 0; index < 3; ++index)
            if (index < preset.data.size())
                _entries[index] = preset.data[index];
        // Clicks and hovering pass through to the row beneath, which is what reacts to them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The texts are measured in the theme and written in the language: made again on a change
    // of either.
    void themeChanged() override
    {
        // The old layout must go first: a widget takes no second layout while it has one. Deleting
        // it also deletes the parts, which leaves the pointers in _parts dangling, so they are
        // cleared before any new part is added.
        delete layout();
        _parts.clear();
        const UiTheme &theme = *this->theme();
        const UiColorScheme &scheme = theme.colorScheme();
        // The hover state is fixed at construction, so showing the other one takes a new summary.
        const QColor labels = _hovered ? scheme.accent().main : scheme.text().secondary();
        const QColor values = _hovered ? scheme.text().primary() : scheme.text().secondary().lighter(110);
        const UiTextStyle style = theme.textStyles().body().small;
        const QFont font = style.font(theme.size().scale(), this->font());
        // The larger of the style's line height and the font's own, so glyphs are not cut off:
        // 15.6 and 14.2 give 16. A style without a line height falls back to the font's.
        const int height = int(
            std::ceil(std::max(style.lineHeight(theme.size().scale()).value_or(QFontMetricsF(font).height()),
                               QFontMetricsF(font).height())));
        // Lists the new part for painting and returns it for a layout, which becomes its owner. A
        // part missing from either would not be drawn or not be placed.
        const auto text = [&](const QString &content, const QColor &color,
                              Qt::Alignment align = Qt::AlignLeft) {
            return _parts.emplace_back(new SummaryText(content, font, color, height, align));
        };
        const double u2 = theme.size().u2();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        const QString dash = QStringLiteral("--");
        for (const std::optional<PoolChange> &entry : _entries) {
            auto *pool = new QHBoxLayout;
            pool->addItem(_parts.emplace_back(new SummaryRule(3 * u2, u2, scheme.lines().line1)));
            // An entry with neither URL nor worker looks the same as a missing one: a single dash
            // after the rule.
            if (!entry || (!entry->url && !entry->worker)) {
                pool->addItem(text(dash, values));
                // Index 1 is the dash, as the rule is at 0; it takes the width that the rule
                // leaves.
                pool->setStretch(1, 1);
            } else {
                auto *grid = new QGridLayout;
                grid->setContentsMargins(0, 0, 0, 0);
                grid->setVerticalSpacing(0);
                // poolIndex counts from zero, and the number comes from the entry, not from its
                // column: an entry with index 2 in the first column reads as pool 3.
                grid->addItem(text(i18n::tr(QStringLiteral("miners_list.pool_nr"),
                                            {{QStringLiteral("nr"), QString::number(entry->poolIndex + 1)}}),
                                   labels, Qt::AlignRight),
                              0, 0);
                // Reached when at least one of the two values is there, so a dash can stand for
                // the other: a URL without a worker shows "--" in the second line.
                grid->addItem(text(entry->url.value_or(dash), values), 0, 1);
                grid->addItem(
                    text(i18n::tr(QStringLiteral("miners_list.pool_worker")), labels, Qt::AlignRight), 1, 0);
                grid->addItem(text(entry->worker.value_or(dash), values), 1, 1);
                // The values' column alone stretches, so the labels keep their natural width and
                // the URL and worker get the rest.
                grid->setColumnStretch(1, 1);
                pool->addLayout(grid, 1);
            }
            row->addLayout(pool, 1);
        }
        UiThemedWidget::themeChanged();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const SummaryPart *part : _parts)
            part->paint(painter);
    }

private:
    std::array<std::optional<PoolChange>, 3> _entries;
    bool _hovered;
    // Owned by the layout.
    std::vector<SummaryPart *> _parts;
};

// Icon, name and description, and the pools in three times the name's width.
QWidget *presetRowContent(const PoolPreset &preset, bool hovered, const UiTheme &theme)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto *names = new QVBoxLayout;
    auto *name = new UiText(preset.name);
    name->setObjectName(QStringLiteral("preset-name"));
    name->setStyleSelector([](const UiTextStyles &s) { return s.subtitle().small; });
    name->setMaxLines(1);
    name->setOverflow(UiTextOverflow::ellipsis);
    name->setColor(hovered ? theme.colorScheme().accent().main : theme.colorScheme().text().primary());
    names->addWidget(name);
    // A missing or empty description gets no label, since a blank line would still take height
    // from the name.
    if (preset.description && !preset.description->isEmpty())
        names->addWidget(smallText(*preset.description, theme.colorScheme().text().secondary()));
    row->addLayout(names, 1);
    row->addWidget(poolPresetRepresentation(preset, hovered), 3);
    return content;
}

} // namespace

// The widget comes back without a parent; the caller takes it over, as presetRowContent() does by
// adding it to a layout.
QWidget *poolPresetRepresentation(const PoolPreset &preset, bool hovered)
{
    return new PoolPresetSummary(preset, hovered);
}

// The equal stretches above and below hold the block in the middle of whatever height it gets. The
// theme is read here for the icon's colour, while the texts pick their styles through selectors.
QWidget *presetsCenterEmpty(const UiTheme &theme)
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("presets-empty"));
    auto *column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto *icon = new UiIcon(AppIcons::presets, [](const UiSize &s) { return 12 * s.u2(); });
    icon->setColor(theme.colorScheme().text().secondary());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new UiText(i18n::tr(QStringLiteral("presets_center_dialog.presets_empty_title")));
    title->setStyleSelector([](const UiTextStyles &s) { return s.subtitle().medium; });
    title->setTextAlign(Qt::AlignHCenter);
    column->addWidget(title);
    auto *description =
        new UiText(i18n::tr(QStringLiteral("presets_center_dialog.presets_empty_description")));
    description->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
    description->setTextAlign(Qt::AlignHCenter);
    column->addWidget(description);
    column->addStretch(1);
    return empty;
}

// The handlers run after this function has returned, so they copy the name, the preset and the
// callbacks and hold the controller weakly. `onEdit` must be callable, as the edit icon calls it
// without a test.
QWidget *poolsPresetsMenu(PresetController<PoolPreset> &presets,
                          const PopoverMenuContentBuilderParams &params, const UiThemePtr &theme,
                          std::function<void(const PoolPreset &)> onEdit)
{
    const double u2 = theme->size().u2();
    // Used for the height of the rows and for the list's minimum height below, which have to
    // agree.
    constexpr double rowUnits = 11;
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("pool-presets-menu"));
    menu->setFixedWidth(params.buttonSize.width());
    auto *outer = new QVBoxLayout(menu);
    outer->setContentsMargins(0, 0, 0, 0);
    // Without presets the notice takes the place of the list, and the height limits below do not
    // apply.
    if (presets.presets().empty()) {
        outer->addWidget(presetsCenterEmpty(*theme));
        return menu;
    }
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QPointer<PresetController<PoolPreset>> owner(&presets);
    for (const auto &[name, preset] : presets.presets()) {
        auto *row = new UiMenuListItem;
        row->setTheme(theme);
        row->setFixedHeight(int(rowUnits * u2));
        row->setObjectName(QStringLiteral("preset:") + name);
        row->setCursor(Qt::PointingHandCursor);
        row->setIcon(AppIcons::presets);
        // Built once in its unhovered look; of the parts made here, the edit icon is the one that
        // follows the hover state.
        row->setChild(presetRowContent(preset, false, *theme));
        // Loads by name through the controller, not from the copied preset. If the controller has
        // gone, a tap just closes the menu.
        row->setOnTap([owner, name = name, close = params.close] {
            close();
            if (owner)
                owner->load(name);
        });
        row->setTrailingBuilder([preset, onEdit, close = params.close](const UiTheme &theme, bool hovered,
                                                                       const QColor &) -> QWidget * {
            auto *edit = new UiInputIconButton(
                AppIcons::edit, [](const UiSize &s) { return 3.6 * s.u2(); },
                [](const UiColorScheme &s) { return s.accent().main; });
            edit->setObjectName(QStringLiteral("edit-preset"));
            // The button and the square around it share this side: with a u2 of 4 that is 24
            // pixels, around an icon of 14.4.
            const int side = int(6 * theme.size().u2());
            edit->setFixedSize(side, side);
            edit->setVisible(hovered);
            QObject::connect(edit, &UiInputIconButton::clicked, edit, [preset, onEdit, close] {
                // The menu closes before the callback opens the editor, so the two are not open on
                // top of one another.
                close();
                onEdit(preset);
            });
            // The square keeps its size while the button in it is hidden, so the row's content
            // does not shift when the pointer comes and goes.
            auto *square = new QWidget;
            square->setFixedSize(side, side);
            auto *layout = new QHBoxLayout(square);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(edit);
            return square;
        });
        column->addWidget(row);
    }
    QScrollArea *scroll = lateScrollArea(list);
    // Four rows need 44 units and fit whole; five need 55, are held to 46 and scroll. With a u2 of
    // 4, three rows get a minimum of 132 pixels under a maximum of 184.
    scroll->setMaximumHeight(int(46 * u2));
    // Measured from the rows' fixed height: the menu is not in a window yet.
    scroll->setMinimumHeight(int(std::min(double(presets.presets().size()) * rowUnits, 46.0) * u2));
    outer->addWidget(scroll);
    return menu;
}

} // namespace pool_preset_views
