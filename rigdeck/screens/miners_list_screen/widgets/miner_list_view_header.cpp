/*
 * Shows the list's preset, ordering, grouping, isolation and filters as chips in one bar, and the
 * device to clone from in another. Changes of the list, its presets, its results and the cloning
 * settings start one zero-delay timer, after which rebuild() makes both bars afresh from the
 * controllers. shown() is the snapshot that tells whether a change concerns the bars at all, and
 * an open chip puts the rebuild off. Clicks go the other way: they call a controller or open a
 * menu or dialog, and the bars follow with a later rebuild.
 */
#include "screens/miners_list_screen/widgets/miner_list_view_header.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "models/miner/miner_field_filters.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/controllers/network_group_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_hot_key.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_settings_item_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/widgets/miner_list_cell_host.h"
#include "screens/miners_list_screen/widgets/modifiers_bar_fold.h"
#include "services/miners_service/miners_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/tag/ui_tag.h"
#include "ui_components/text/ui_text.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Lays its widgets out in lines, wrapping where a line is full; items centred on their line.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget *parent, int spacing) : QLayout(parent), _spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~FlowLayout() override
    {
        // QLayout leaves its items to the subclass. Taking the first until none is left empties
        // the list; this deletes the layout items, while the widgets belong to their parent
        // widget.
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem *item) override { _items.append(item); }
    int count() const override { return int(_items.size()); }
    // QLayout's callers walk the items until they get null, so an index out of range has to give
    // null; QList::value() does that, where operator[] would assert.
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // The same pass as in setGeometry() but without moving anything, so the height asked for and
    // the lines later placed cannot differ.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // All items on one line; a narrower width wraps them (heightForWidth).
    QSize sizeHint() const override
    {
        QSize size;
        for (QLayoutItem *item : _items)
            size = QSize(size.width() + (size.isEmpty() ? 0 : _spacing) + item->sizeHint().width(),
                         std::max(size.height(), item->sizeHint().height()));
        return size;
    }
    QSize minimumSize() const override
    {
        // The largest single item in each direction: the layout may shrink until each line holds
        // one chip.
        QSize size;
        for (QLayoutItem *item : _items)
            size = size.expandedTo(item->minimumSize());
        return size;
    }

private:
    // Walks the items from left to right and returns the height used; `place` decides whether they
    // are moved as well. With a width of 100, a spacing of 8 and items 20 high and 40, 40 and 30
    // wide, the first two start at 0 and 48. The third would run from 96 to 126, so it starts a
    // new line at y = 28, and the result is 48.
    int arrange(const QRect &rect, bool place) const
    {
        int x = rect.x(), y = rect.y(), lineHeight = 0;
        QList<QPair<QLayoutItem *, QPoint>> line;
        // An item's vertical place depends on the tallest one of its line, which is known only
        // once the line is full. Items therefore wait in `line` and are placed together: one 16
        // high on a line of 20 moves down by 2.
        const auto flush = [&] {
            if (place)
                for (const auto &[item, at] : line)
                    item->setGeometry(
                        QRect(QPoint(at.x(), at.y() + (lineHeight - item->sizeHint().height()) / 2),
                              item->sizeHint()));
            line.clear();
        };
        for (QLayoutItem *item : _items) {
            const QSize hint = item->sizeHint();
            // QRect::right() is the last pixel inside, hence the + 1. The second condition keeps
            // an item wider than the whole line from wrapping when it is already first, which
            // would leave an empty line above it.
            if (x + hint.width() > rect.right() + 1 && x > rect.x()) {
                flush();
                x = rect.x();
                // Has to come after flush(), which still centres with the old line's height, and
                // before that height is cleared for the next line.
                y += lineHeight + _spacing;
                lineHeight = 0;
            }
            line.append({item, QPoint(x, y)});
            x += hint.width() + _spacing;
            lineHeight = std::max(lineHeight, hint.height());
        }
        // The last line is ended by no wrap, so it is placed here. Without items nothing is placed
        // and the height is 0.
        flush();
        return y + lineHeight - rect.y();
    }

    QList<QLayoutItem *> _items;
    int _spacing;
};

QWidget *shortDivider(const UiTheme &theme)
{
    // One u2 shorter than a medium chip at both ends; the flow centres it on the line.
    return UiDivider::vertical(getHeight(TagSizeEnum::medium, theme) - 2 * theme.size().u2());
}

UiIcon *icon(UiIconGlyph glyph, double units, const QColor &color)
{
    // The size is given as a function of the theme's sizes, in units of u2, not as a fixed number
    // of pixels.
    auto *shown = new UiIcon(glyph, [units](const UiSize &size) { return units * size.u2(); });
    shown->setColor(color);
    return shown;
}

// A chip's text: a lead in the normal text colour, a middle in the chip's, the value in the
// primary colour.
UiTextSpan chipSpan(const UiTheme &theme, const QString &lead, const QString &middle, const QString &value)
{
    const auto &scheme = theme.colorScheme();
    const auto part = [](const QString &text, const QColor &color) {
        return UiTextSpan{text, UiTextStyle{.color = color}};
    };
    // The outer span has neither text nor style of its own; the parts bring only colours, so the
    // font comes from the style of the widget that shows them. A part with an empty string takes
    // no room, which lets callers leave out what they don't need.
    return UiTextSpan{{},
                      std::nullopt,
                      {part(lead, scheme.text().regular()), part(middle, scheme.text().secondary()),
                       part(value, scheme.accent().main)}};
}

UiText *chipText(const UiTheme &theme, const QString &lead, const QString &middle, const QString &value)
{
    auto *text = new UiText;
    text->setTextSpan(chipSpan(theme, lead, middle, value));
    text->setStyle(getLabelStyle(TagSizeEnum::medium, theme));
    return text;
}

// A clickable icon inside a chip, coloured while the pointer is over it.
class ChipIcon : public UiIcon {
public:
    // The theme is kept by reference, because the colours are looked up again each time the
    // pointer enters or leaves; it has to outlive the icon.
    ChipIcon(UiIconGlyph glyph, double units, const UiTheme &theme, std::function<void()> onClick)
        : UiIcon(glyph, [units](const UiSize &size) { return units * size.u2(); }), _theme(theme),
          _onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
        setColor(theme.colorScheme().text().secondary());
    }

protected:
    void enterEvent(QEnterEvent *) override { setColor(_theme.colorScheme().accent().main); }
    void leaveEvent(QEvent *) override { setColor(_theme.colorScheme().text().secondary()); }
    // An ignored press would go on to the parent, and the chip would take the click as its own.
    // Accepting it also makes this widget the one that gets the release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // A release outside the icon cancels the click, as with an ordinary button.
        if (rect().contains(event->position().toPoint()) && _onClick)
            _onClick();
    }

private:
    const UiTheme &_theme;
    std::function<void()> _onClick;
};

// A filter chip's field, comparison, value icon and value. While the chip's editor is open the
// bar is not made again, so the label follows its filter in place.
class FilterChipLabel : public QWidget {
public:
    // All three parts are made once, even when there is no value icon yet, so that represent() can
    // later change the label without touching the layout.
    FilterChipLabel(const UiTheme &theme, MinerFieldEnum field,
                    const miner_texts::MinerFilterRepresentation &text)
        : _theme(theme), _field(field), _lead(chipText(theme, {}, {}, {})),
          _icon(icon(text.icon.value_or(UiIconGlyph{}), 3, theme.colorScheme().accent().main)),
          _value(chipText(theme, {}, {}, {}))
    {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(int(theme.size().u1()));
        line->addWidget(_lead);
        line->addWidget(_icon);
        line->addWidget(_value);
        // Comes after the parts are in the layout, which gives them this widget as parent:
        // setVisible(true) on a widget without a parent would open it as a window.
        represent(text);
    }

    MinerFieldEnum field() const { return _field; }
    void represent(const miner_texts::MinerFilterRepresentation &text)
    {
        _lead->setTextSpan(chipSpan(_theme, text.fieldName, text.comparison, {}));
        // Without an icon the old glyph stays set and the widget is hidden instead; the layout
        // then gives it no room.
        if (text.icon)
            _icon->setGlyph(*text.icon);
        _icon->setVisible(text.icon.has_value());
        _value->setTextSpan(chipSpan(_theme, {}, {}, text.value));
    }

private:
    const UiTheme &_theme;
    MinerFieldEnum _field;
    UiText *_lead;
    UiIcon *_icon;
    UiText *_value;
};

// Builds a medium, light tag from its parts; either icon may be null. The mouse attribute is set
// after setPrefix() and setSuffix(), so that it has the last word over what the tag does to its
// parts. Only a ChipIcon gets its own clicks: a plain icon leaves them to the tag.
UiTag *chip(const UiTheme &, TagTypeEnum type, QWidget *text, QWidget *leading, QWidget *trailing)
{
    auto *tag = new UiTag;
    tag->setType(type);
    tag->setSize(TagSizeEnum::medium);
    tag->setTagTheme(TagThemeEnum::light);
    tag->setLabelWidget(text);
    if (leading)
        tag->setPrefix(leading);
    if (trailing)
        tag->setSuffix(trailing);
    // A tag lets clicks on its parts through to itself; a chip's own icons (reverse, remove)
    // take theirs, or a click on them would open the chip's menu instead.
    for (QWidget *part : {leading, trailing})
        if (dynamic_cast<ChipIcon *>(part))
            part->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    return tag;
}

// A chip that opens a popover below its bottom right corner.
QWidget *menuChip(std::function<UiTag *()> build, MinerListCellHost::MenuBuilder menu)
{
    // `build` makes a new tag at each call, and the tag's press is tied to the `open` function
    // that the button hands in. The tag must not have a press handler of its own, as it would be
    // replaced here.
    return new UiMenuButton({.menuBuilder = std::move(menu),
                             .builder = [build](std::function<void()> open) -> QWidget * {
                                 UiTag *tag = build();
                                 tag->setOnPressed(open);
                                 return tag;
                             },
                             .alignment = PopoverAlignment::bottomRight()});
}

OrderingDirectionEnum opposite(OrderingDirectionEnum direction)
{
    return direction == OrderingDirectionEnum::asc ? OrderingDirectionEnum::desc : OrderingDirectionEnum::asc;
}

UiIconGlyph directionIcon(OrderingDirectionEnum direction)
{
    return direction == OrderingDirectionEnum::asc ? MinersListIcons::sortAscending
                                                   : MinersListIcons::sortDescending;
}

} // namespace

MinerListViewHeader::MinerListViewHeader(MinerListController &list, QWidget *parent)
    : UiThemedWidget(parent), _list(list), _column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("miner_list_view_header"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _fold.setDuration(150);
    _fold.setEasingCurve(QEasingCurve::InOutQuad);
    // Each step of the fold limits the bar's height to a share of its full height: at 0.5 a bar of
    // 40 gets 20. At 1 a very large amount is added, which in effect lifts the limit, so that the
    // bar can grow when its chips wrap onto more lines.
    connect(&_fold, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _expansion = value.toDouble();
        if (_modifiers)
            _modifiers->setMaximumHeight(int(modifiersHeight() * _expansion + 0.5) +
                                         (_expansion >= 1 ? QWIDGETSIZE_MAX / 2 : 0));
    });
    _expanded = followModifiersBar(list, _fold, _expansion);
    _rebuildSoon.setSingleShot(true);
    // A zero-delay single shot: many changes in one go restart the same timer and end in one
    // rebuild. It also runs from the event loop, so the chip whose click caused the change is not
    // replaced while its handler is still running.
    _rebuildSoon.setInterval(0);
    connect(&_rebuildSoon, &QTimer::timeout, this, &MinerListViewHeader::rebuild);
    const auto rebuildSoon = [this] { _rebuildSoon.start(); };
    // Most changes and results of the list leave the bars as they are: those rebuild nothing,
    // so the list below keeps its height.
    const auto rebuildIfShownChanged = [this] {
        if (shown() != _shown)
            _rebuildSoon.start();
    };
    // Rebuilds without comparing, because shown() does not hold the number of selected settings
    // that the clone bar displays; a comparison would miss that change.
    _tree = list.cloningController().cloningSettings().listen([rebuildSoon](const auto &) { rebuildSoon(); });
    connect(&_list, &AppChangeNotifier::changed, this, rebuildIfShownChanged);
    // Can run more than once: it first drops the preset connection and the result subscription of
    // the earlier binding, then makes new ones. Without a miners service it stops after the
    // dropping, since the modifiers controller is asked for only when there is one.
    _binding = _list.followBinding([this, rebuildSoon, rebuildIfShownChanged] {
        disconnect(_preset);
        _results = {};
        if (!_list.hasMinersService())
            return;
        _preset = connect(&_list.modifiersController().presetController(), &AppChangeNotifier::changed, this,
                          rebuildSoon);
        // Results come often, and one matters here only if it changes something shown() reads,
        // such as the model of the device to clone from.
        _results = _list.minersService().listModificationStream().listen(
            [rebuildIfShownChanged](const auto &) { rebuildIfShownChanged(); });
    });
}

MinerListViewHeader::Shown MinerListViewHeader::shown() const
{
    Shown shown;
    // A disposed list gives the empty snapshot, and its controllers are not touched.
    if (_list.isDisposed())
        return shown;
    if (_list.hasMinersService()) {
        const ModifiersController &modifiers = _list.modifiersController();
        // The search text shows in the control panel, not here.
        shown.modifiers = modifiers.modifiers().reset(false);
        shown.saved = modifiers.isSaved();
        shown.changed = modifiers.isChanged();
        if (const auto &preset = modifiers.currentPreset())
            shown.preset = preset->name;
    }
    // The filter chips name the group's ranges.
    shown.ranges = _list.groupController()->model().toJson().value("ranges", Json());
    if (const auto source = _list.cloningController().model()) {
        // The bare address only serves to tell one source from another in the comparison. The
        // model is copied beside it, because it can change while the source stays the same.
        shown.cloneSource = source.get();
        shown.cloneModel = source->miner()->model;
    }
    return shown;
}

MinerListViewHeader::~MinerListViewHeader()
{
    // Let go by hand before the members are destroyed: the callbacks capture this header and use
    // its timer and its other members.
    _expanded = {};
    _tree = {};
    _binding = {};
    _results = {};
}

bool MinerListViewHeader::showsModifiers(const MinerListController &list)
{
    // The service is checked first. One kind of modifier is enough for the bar; a list with the
    // default order, no grouping, no filters and no isolated addresses has none.
    return list.hasMinersService() && (!list.ordering().empty() || !list.grouping().empty() ||
                                       !list.filters().empty() || !list.isolatedIps().empty());
}

void MinerListViewHeader::themeChanged()
{
    // The base class goes first. The bars are then made anew at once and not through the timer, as
    // their sizes, fonts and colours are read from the theme while they are built.
    UiThemedWidget::themeChanged();
    rebuild();
}

void MinerListViewHeader::rebuild()
{
    // The builders dereference the theme and read the list's controllers without checking, so both
    // conditions have to hold before anything below runs.
    if (!hasTheme() || _list.isDisposed())
        return;
    // A chip's editor changes the filters while it stays open, and it goes with its chip: the
    // bar is made again once the editor closes.
    if (_body)
        for (const PopoverButton *chip : _body->findChildren<PopoverButton *>())
            if (chip->isOpen()) {
                showFilters(*chip);
                // The controller's next change starts the timer, and rebuild() looks again; if the
                // chip is still open, it ends up here once more. Single shot and unique together
                // keep one connection at most, however many rebuilds are put off meanwhile.
                connect(chip->controller(), &PopoverButtonController::changed, &_rebuildSoon,
                        qOverload<>(&QTimer::start),
                        Qt::ConnectionType(Qt::SingleShotConnection | Qt::UniqueConnection));
                return;
            }
    // Taken only once the rebuild really goes ahead. A rebuild put off above leaves the old
    // snapshot, so later changes are still seen as differences.
    _shown = shown();
    if (_body) {
        _column->removeWidget(_body);
        // Deleted later and not at once, because code of one of the old widgets may still be on
        // the call stack.
        _body->deleteLater();
    }
    const bool modifiers = showsModifiers(_list);
    const bool clone = _list.cloningController().model() != nullptr;
    // Parented at once: the chips measure themselves with the theme above them.
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both pointed into the old body. The fold's handler tests _modifiers before it uses it, so it
    // must not keep an address that is about to go.
    _modifiers = nullptr;
    _clone = nullptr;
    if (modifiers) {
        _modifiers = buildModifiers();
        column->addWidget(_modifiers);
        // A bar made while folded, or in the middle of the fold, takes over the current share of
        // its height; otherwise it would jump open at each rebuild. When fully open it gets no
        // limit.
        if (_expansion < 1)
            _modifiers->setMaximumHeight(int(modifiersHeight() * _expansion));
        column->addWidget(UiDivider::horizontal(0));
    }
    if (clone) {
        _clone = buildCloneSource();
        column->addWidget(_clone);
        column->addWidget(UiDivider::horizontal(0));
    }
    // With neither bar the empty body is hidden and takes no height from the list.
    body->setVisible(modifiers || clone);
    _column->addWidget(body);
    _body = body;
}

void MinerListViewHeader::showFilters(const PopoverButton &chip)
{
    const Farm &farm = _list.groupController()->model();
    for (FilterChipLabel *label : chip.findChildren<FilterChipLabel *>())
        if (const MinerFilter *filter = _list.filters().find(label->field()))
            label->represent(miner_texts::filterRepresentation(*filter, &farm));
}

int MinerListViewHeader::modifiersHeight() const
{
    // Needs a modifiers bar, which both callers make sure of. The header's own width is used
    // because a bar just built has not been laid out yet; the columns have no margins, so the bar
    // will be as wide.
    return _modifiers->heightForWidth(width());
}

QWidget *MinerListViewHeader::buildModifiers()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    ModifiersController &modifiers = _list.modifiersController();
    // The button handlers below run long after this function, when the controller may be gone;
    // each tests the guard and then does nothing.
    const QPointer<ModifiersController> guard(&modifiers);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("miner_list_modifiers"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(3 * u2), int(2 * u2), int(3 * u2), int(2 * u2));
    row->setSpacing(int(2 * u2));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, int(2 * u2));
    // The object names are those of the kind of chip, so all filter chips share one name.
    const auto add = [flow](QWidget *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        flow->addWidget(widget);
    };

    if (const auto &preset = modifiers.currentPreset()) {
        const QString name = preset->name;
        add(menuChip(
                [&t, name] {
                    return chip(t, TagTypeEnum::primary, chipText(t, name, {}, {}),
                                icon(AppIcons::presets, 3, t.colorScheme().accent().main),
                                icon(AppIcons::chevronDown, 3, t.colorScheme().accent().main));
                },
                MinersListDialogs::menuBuilder(MinersListMenu::savedFilters, _list, this)),
            "modifiers.preset");
        flow->addWidget(shortDivider(t));
    }
    // An empty ordering is the address, ascending: the order the list has then.
    const auto &ordering = _list.ordering();
    // Only the first entry of the ordering gets a chip. The field and direction are copied into
    // the builder, as the list's ordering may change before the builder or the click runs.
    const auto [sortField, sortDirection] =
        ordering.empty() ? std::pair{MinerFieldEnum::ip, OrderingDirectionEnum::asc} : *ordering.begin();
    add(menuChip(
            [&t, guard, field = sortField, direction = sortDirection] {
                // The arrow turns the order round, while a click elsewhere on the chip opens the
                // sort menu. With the default order the arrow shows ascending, and a click on it
                // asks for the address, descending.
                return chip(t, TagTypeEnum::info,
                            chipText(t, i18n::tr(QStringLiteral("miners_list.sort.sort")),
                                     QLatin1Char(' ') + i18n::tr(QStringLiteral("miners_list.sort.by")) +
                                         QLatin1Char(' '),
                                     trMinerField(field)),
                            new ChipIcon(directionIcon(direction), 3, t,
                                         [guard, field, direction] {
                                             if (guard)
                                                 guard->addSorting(field, opposite(direction));
                                         }),
                            nullptr);
            },
            MinersListDialogs::menuBuilder(MinersListMenu::sort, _list, this)),
        "modifiers.ordering");
    const auto grouping = _list.grouping();
    if (!grouping.empty()) {
        // As with the ordering, only the first entry is shown. This chip has two icons of its own:
        // the leading one reverses the direction, the trailing one removes the grouping.
        const auto [field, direction] = *grouping.begin();
        add(menuChip(
                [&t, guard, field = field, direction = direction] {
                    return chip(t, TagTypeEnum::info,
                                chipText(t, i18n::tr(QStringLiteral("miners_list.grouping.grouping")),
                                         QLatin1Char(' ') +
                                             i18n::tr(QStringLiteral("miners_list.grouping.by")) +
                                             QLatin1Char(' '),
                                         trMinerField(field)),
                                new ChipIcon(directionIcon(direction), 3, t,
                                             [guard, field, direction] {
                                                 if (guard)
                                                     guard->addGrouping(field, opposite(direction));
                                             }),
                                new ChipIcon(AppIcons::close, 2, t, [guard, field] {
                                    if (guard)
                                        guard->removeGrouping(field);
                                }));
                },
                MinersListDialogs::menuBuilder(MinersListMenu::grouping, _list, this)),
            "modifiers.grouping");
    }
    flow->addWidget(shortDivider(t));
    if (const auto &isolated = _list.isolatedIps(); !isolated.empty()) {
        const int count = int(isolated.size());
        // Both icons are plain ones and not ChipIcons, so they let clicks through, and a press
        // anywhere on this chip ends the isolation. It has no menu.
        UiTag *tag = chip(t, TagTypeEnum::info,
                          chipText(t, i18n::tr(QStringLiteral("miners_list.header.isolated")), {},
                                   i18n::plural(QStringLiteral("miners_list.header.devices_count"), count,
                                                {{QStringLiteral("count"), QString::number(count)}})),
                          icon(MinersListIcons::isolate, 3, scheme.text().secondary()),
                          icon(AppIcons::close, 2, scheme.text().secondary()));
        tag->setOnPressed([guard] {
            if (guard)
                guard->cancelIsolation();
        });
        add(tag, "modifiers.isolation");
        flow->addWidget(shortDivider(t));
    }
    const Farm &farm = _list.groupController()->model();
    const QPointer<MinerListController> list(&_list);
    for (const auto &[field, filter] : _list.filters()) {
        // The text is worked out now and copied into the builder, which must not hold on to the
        // filter or the group: both are only references into the list's state here.
        const auto text = miner_texts::filterRepresentation(filter, &farm);
        // A field with filter type none has nothing to edit. Its chip is the bare tag without a
        // menu, where only the remove icon does something.
        const bool editable = MinerFieldFilters::getFilterType(field) != FilterTypeEnum::none;
        const auto build = [&t, guard, field = field, text] {
            return chip(t, TagTypeEnum::info, new FilterChipLabel(t, field, text),
                        icon(MinersListIcons::fieldIcon(field), 3, t.colorScheme().text().secondary()),
                        new ChipIcon(AppIcons::close, 2, t, [guard, field] {
                            if (guard)
                                guard->removeFilter(field);
                        }));
        };
        // The editor's content is made when the popover opens, not here. By then the list or this
        // header may be gone, so both are held as guarded pointers and no content is made without
        // them; the theme is also looked up at that moment.
        QWidget *filterChip =
            editable ? menuChip(build,
                                [list, field = field, self = QPointer<QWidget>(this)](
                                    const PopoverMenuContentBuilderParams &params) -> QWidget * {
                                    return list && self
                                               ? MinersListDialogs::current().filterItemMenu(
                                                     *list, field, params, UiThemedWidget::themeAt(self))
                                               : nullptr;
                                })
                     : build();
        add(filterChip, "modifiers.filter");
    }
    add(new UiMenuButton({.menuBuilder = MinersListDialogs::menuBuilder(MinersListMenu::filter, _list, this),
                          .builder = [](std::function<void()> open) -> QWidget * {
                              auto *button = appButton(
                                  {.label = i18n::tr(QStringLiteral("miners_list.header.add_filter")),
                                   .icon = AppIcons::add,
                                   .mode = ButtonModeEnum::text,
                                   .size = ButtonSizeEnum::small,
                                   .onPressed = open});
                              return button;
                          },
                          .alignment = PopoverAlignment::bottomRight()}),
        "miners_list.header.add_filter");
    // The stretch gives the chips all the width that the buttons leave, and the flow wraps within
    // it.
    row->addWidget(chips, 1);

    // Clear, and save as a new preset or update the selected one.
    auto *control = new QWidget;
    auto *controls = new QHBoxLayout(control);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(int(u2));
    auto *clear = appButton({.label = i18n::tr(QStringLiteral("miners_list.header.clear_filters")),
                             .mode = ButtonModeEnum::plain,
                             .size = ButtonSizeEnum::small,
                             .onPressed = [guard] {
                                 if (guard)
                                     guard->clearModifiers();
                             }});
    clear->setSuffix(icon(AppIcons::close, 3, scheme.text().regular()));
    clear->setObjectName(QStringLiteral("miners_list.header.clear_filters"));
    new AppHotKeyTooltip(clear, {.label = QStringLiteral("ESC"), .withCtrl = true});
    controls->addWidget(clear);
    // Three cases: modifiers that belong to no saved preset get a save button, which opens the
    // dialog; a saved preset that was changed gets an update button, which writes it directly; a
    // saved and unchanged one gets neither.
    if (!modifiers.isSaved()) {
        auto *save =
            UiButton::icon(AppIcons::save, [](const UiSize &size) { return 4 * size.u2() - size.u1(); });
        save->setObjectName(QStringLiteral("miners_list.header.save_filter"));
        save->setType(ButtonTypeEnum::primary);
        save->setMode(ButtonModeEnum::plain);
        save->setSize(ButtonSizeEnum::small);
        save->setToolTip(i18n::tr(QStringLiteral("miners_list.header.save_filter")));
        // Capturing this is sound because the button is a descendant of the header and goes with
        // it. The controller is not, hence its guard.
        save->setOnPressed([guard, this] {
            if (guard)
                runViewTask("Save filter preset", MinersListDialogs::current().showEditPresetDialog(
                                                      this, guard->presetController(), std::nullopt));
        });
        controls->addWidget(save);
    } else if (modifiers.isChanged()) {
        auto *update = appButton({.label = i18n::tr(QStringLiteral("common.update")),
                                  .icon = AppIcons::save,
                                  .type = ButtonTypeEnum::primary,
                                  .mode = ButtonModeEnum::plain,
                                  .size = ButtonSizeEnum::small,
                                  .onPressed = [guard] {
                                      if (guard)
                                          guard->presetController().saveOrUpdate();
                                  }});
        update->setObjectName(QStringLiteral("common.update"));
        controls->addWidget(update);
    }
    // Aligned to the top, so that the buttons stay beside the first line when the chips wrap onto
    // several.
    row->addWidget(control, 0, Qt::AlignTop);
    return bar;
}

// Needs a device to clone from, as `source` is used without a test; rebuild() calls this only when
// the cloning controller has one. Texts and counts are fixed at build time, and a change of the
// cloning settings brings a new bar.
QWidget *MinerListViewHeader::buildCloneSource()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const auto &scheme = t.colorScheme();
    CloningController &cloning = _list.cloningController();
    const auto source = cloning.model();
    const auto &tree = cloning.cloningSettings().value();
    const QPointer<MinerListController> list(&_list);
    const QPointer<CloningController> guard(&cloning);

    auto *outer = new QWidget;
    auto *outerLine = new QHBoxLayout(outer);
    outerLine->setContentsMargins(int(3 * u2), int(2 * u2), int(3 * u2), int(2 * u2));
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("miner_list_clone_source"));
    // The selector names this one frame. Without it the rule would also apply to the child
    // widgets, and each of them could get a border. With u1 = 4 the radius becomes 8px.
    bar->setStyleSheet(
        QStringLiteral("#miner_list_clone_source { border: 1px solid %1; border-radius: %2px; }")
            .arg(scheme.accent().main.name())
            .arg(2 * t.size().u1()));
    outerLine->addWidget(bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(2 * u2), int(u2), int(2 * u2), int(u2));
    row->setSpacing(int(2 * u2));
    row->addWidget(icon(MinersListIcons::clone, 5, scheme.accent().main));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(int(u2));
    const auto &sourceModel = source->miner()->model;
    // The model may be unknown; dashes then stand in its place, and the bar is made again when
    // shown() finds that the model has changed.
    auto *model = new UiText(sourceModel ? miner_texts::modelText(*sourceModel) : QStringLiteral("--"));
    model->setStyle(t.textStyles().bold13());
    model->setColor(scheme.accent().main);
    top->addWidget(model);
    auto *tag = new UiTag(i18n::tr(QStringLiteral("miners_list.clone_this")));
    tag->setType(TagTypeEnum::primary);
    tag->setTagTheme(TagThemeEnum::plain);
    tag->setSize(TagSizeEnum::small);
    top->addWidget(tag);
    top->addStretch(1);
    names->addLayout(top);
    auto *address = new UiText(source->miner()->ip().toString());
    address->setColor(scheme.text().secondary());
    names->addWidget(address);
    row->addLayout(names);
    auto *description = new UiText(i18n::tr(QStringLiteral("miners_list.clone_description")));
    description->setColor(scheme.text().regular());
    description->setTextAlign(Qt::AlignCenter);
    row->addWidget(description, 1);
    // Without a settings tree both numbers are dashes, and the button below loses its icon and is
    // disabled, so that the dialog cannot be opened.
    const QString count = tree ? QString::number(tree->selectedCount()) : QStringLiteral("--");
    const QString total = tree ? QString::number(tree->total()) : QStringLiteral("--");
    auto *settings = appButton(
        {.label = i18n::tr(QStringLiteral("miners_list.settings_selected"),
                           {{QStringLiteral("count"), count}, {QStringLiteral("total"), total}}),
         .icon = tree ? std::optional(AppIcons::settings) : std::nullopt,
         .type = ButtonTypeEnum::primary,
         .mode = ButtonModeEnum::plain,
         .size = ButtonSizeEnum::small,
         .onPressed = [list, this] {
             if (list)
                 runViewTask("Clone settings choice",
                             MinersListDialogs::current().showSelectCloneSettingsDialog(this, *list));
         }});
    settings->setObjectName(QStringLiteral("miners_list.settings_selected"));
    settings->setEnabled(tree != nullptr);
    row->addWidget(settings);
    auto *reset = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 4 * size.u2(); });
    reset->setObjectName(QStringLiteral("miners_list.reset_cloning"));
    reset->setMode(ButtonModeEnum::text);
    reset->setForceBorderless(true);
    reset->setToolTip(i18n::tr(QStringLiteral("miners_list.reset_cloning")));
    // Only resets the controller. The bar itself goes at the next rebuild, which then finds no
    // device to clone from.
    reset->setOnPressed([guard] {
        if (guard)
            guard->resetMinerToClone();
    });
    row->addWidget(reset);
    return outer;
}
