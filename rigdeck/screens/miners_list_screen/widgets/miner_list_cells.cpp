/*
 * Paints the header, title and footer cells of the device list and the special values of its
 * columns, and works out the texts, colours and timed fades they show. There are no child widgets:
 * a cell computes its places from the rectangle it is given, and painting, clicks and tooltips
 * repeat that computation so that they agree. Cells share ownership of their row's controller and
 * read the device afresh at each call, whereas the functions from valuePainter keep the values
 * they were made with. Clicks act through the row, its list controller or the host, which opens
 * menus and lends a parent for dialogs.
 */
#include "screens/miners_list_screen/widgets/miner_list_cells.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/translator.h"
#include "repository/device_families.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/miners_list_icons.h"
#include "screens/miners_list_screen/controllers/cloning_controller/cloning_controller.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "screens/miners_list_screen/controllers/miner_list_controller.h"
#include "screens/miners_list_screen/miners_list_dialogs.h"
#include "screens/miners_list_screen/widgets/painted_text.h"
#include "ui_components/checkbox/ui_checkbox.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/tag/ui_tag_painter.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>

using namespace std::chrono_literals;

// The lambda captures nothing and takes its arguments as parameters, because a coroutine copies
// parameters into its frame while captures would die with the temporary lambda. The text is kept
// as a bare pointer, so it has to outlive the work; the callers here pass literals.
void runViewTask(const char *what, QCoro::Task<void> work)
{
    [](const char *what, QCoro::Task<void> work) -> QCoro::Task<void> {
        try {
            co_await std::move(work);
        } catch (const std::exception &error) {
            qWarning("%s failed: %s", what, error.what());
        } catch (...) {
            qWarning("%s failed", what);
        }
    }(what, std::move(work));
}

namespace miner_list_cells {
namespace {

// Asked for again at each use, so a change in the columns configuration shows at the next layout
// or paint.
const DeviceColumnsConfiguration &viewColumns()
{
    return UiDialogConstants::currentOrDefaults().columnsConfiguration().viewConfiguration();
}

// A field missing from the configuration counts as hidden.
bool isVisible(const ColumnList &items, MinerFieldEnum field)
{
    return std::any_of(items.begin(), items.end(), [field](const ColumnConfigurationItem &item) {
        return item.column == field && item.isVisible;
    });
}

void divider(QPainter &painter, const UiTheme &theme, double x, double centreY, double length)
{
    painter.fillRect(QRectF(x, centreY - length / 2, 1, length), theme.colorScheme().lines().line1);
}

UiColorSet infoSet(const UiTheme &theme)
{
    return getColorSet(TagTypeEnum::info, theme);
}

// The model of a row: its text, its "#" tags, the link icon while hovered.
struct ModelPart {
    QString text;
    QStringList tags;
    QColor color;
    bool dangerTags;
    QFont font;

    // The colour goes by priority: failure or restart first, then hover or selection, then locked
    // or offline, then the plain text colour. So a selected device that has failed stays in the
    // error colour, while a selected offline one takes the accent.
    ModelPart(const MinerController &row, const UiTheme &theme, bool compact, bool hovered)
    {
        const Miner &miner = *row.miner();
        std::tie(text, tags) = splitModel(miner.model);
        const auto state = miner.minerStatus();
        const auto &scheme = theme.colorScheme();
        // Offline is checked together with the state, so a failure still recorded for a device
        // that is offline does not colour it as an error.
        const bool offline = miner.flags.isOffline();
        if (!offline && (state == MinerStateEnum::failure || state == MinerStateEnum::restarting))
            color = scheme.error().main;
        else if (hovered || row.selected())
            color = scheme.accent().main;
        else if (!miner.unlocked || offline)
            color = row.getPrimaryTextColor(theme);
        else
            color = scheme.text().primary();
        dangerTags = deviceFamily(miner.type()).removalOnly;
        font = painted_text::font(theme, compact ? theme.textStyles().bold12() : theme.textStyles().bold13());
    }

    UiTagSpec tag(const QString &label) const
    {
        return {.label = label,
                .type = dangerTags ? TagTypeEnum::danger : TagTypeEnum::primary,
                .size = TagSizeEnum::mini,
                .tagTheme = TagThemeEnum::plain};
    }

    // Has to add up the same gaps as paint(), since the header cell uses this width to decide
    // whether a click hit the model. Two tags give text + u2 + (tag + 2 * u1) twice + 4 * u2.
    double width(const UiTheme &theme) const
    {
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        double width = painted_text::width(font, text);
        if (!tags.isEmpty())
            width += u2;
        for (const QString &label : tags)
            width += UiTagPainter::width(theme, tag(label)) + 2 * u1;
        // Room for the link icon and its gap is counted whether or not the row is hovered, so
        // hovering does not change the width.
        return width + u2 + 3 * u2;
    }

    // The place of the text and tags (the part a click opens the device's page from).
    QRectF paint(QPainter &painter, const UiTheme &theme, const QRectF &rect, bool hovered) const
    {
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        double x = rect.left();
        // The last 4 * u2 are kept from the text for the link icon. draw() returns the width it
        // used, which places whatever follows.
        x += painted_text::draw(painter,
                                QRectF(x, rect.top(), std::max(0.0, rect.width() - 4 * u2), rect.height()),
                                text, font, color);
        if (!tags.isEmpty())
            x += u2;
        for (const QString &label : tags) {
            x += u1;
            x += UiTagPainter::paint(painter, theme, tag(label),
                                     QRectF(x, rect.top(), rect.right() - x, rect.height()))
                     .width() +
                 u1;
        }
        if (hovered)
            UiIcon::paint(painter, QRectF(x + u2, rect.center().y() - 1.5 * u2, 3 * u2, 3 * u2),
                          MinersListIcons::link, color);
        return QRectF(rect.left(), rect.top(), x + 4 * u2 - rect.left(), rect.height());
    }
};

// The header cell of a normal row: checkbox, then the model over the address and MAC.
class StandardHeader : public AppRowCell {
public:
    // One class serves both row views: compact puts the locate icon and the model on a single line
    // and leaves the address out.
    StandardHeader(std::shared_ptr<MinerController> row, MinerListCellHost *host, bool compact)
        : _row(std::move(row)), _host(host), _compact(compact)
    { }

    // In the normal row the two lines lie one above the other, so the wider counts; in the compact
    // row the icon adds to the model. With u1 4 and u2 8, a model of 120 and an address of 180 on
    // a device being located give max(120, 180 + 32) = 212, plus 64 for checkbox and gap: 276.
    double naturalWidth(const UiTheme &theme) const override
    {
        const double u2 = theme.size().u2();
        // Hover changes the model's colour alone, so false is as good as true for measuring.
        const ModelPart model(*_row, theme, _compact, false);
        double content = model.width(theme);
        if (!_compact)
            content = std::max(content, painted_text::width(addressFont(theme), addressLine()) +
                                            (locating() ? 3 * u2 + 2 * theme.size().u1() : 0));
        else if (locating())
            content += 3 * u2 + 2 * theme.size().u1();
        return 7 * u2 + u2 + content + (_compact ? 2 * u2 : 0);
    }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &state) const override
    {
        // The places come from the function click() uses too, so what is drawn and what reacts
        // stay together.
        const Places places = placesIn(theme, rect);
        paintCheckbox(painter, theme, places.checkbox, _row->selected(), true, false);
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        const QColor locateColor = theme.colorScheme().accent().main;
        if (_compact) {
            double x = places.content.left();
            if (locating()) {
                paintLocate(painter, theme, QPointF(x, places.content.center().y()), state, locateColor);
                x += 3 * u2 + 2 * u1;
            }
            ModelPart(*_row, theme, true, state.hovered)
                .paint(painter, theme, QRectF(x, rect.top(), rect.right() - x, rect.height()), state.hovered);
            return;
        }
        ModelPart(*_row, theme, false, state.hovered).paint(painter, theme, places.model, state.hovered);
        double x = places.address.left();
        // Drawn before the address column is checked, so a device being located blinks even when
        // its address is hidden.
        if (locating()) {
            paintLocate(painter, theme, QPointF(x, places.address.center().y()), state, locateColor);
            x += 3 * u2 + 2 * u1;
        }
        if (!isVisible(viewColumns().getHeaderConfig(), MinerFieldEnum::ip))
            return;
        const QFont font = addressFont(theme);
        const QRectF line(x, places.address.top(), places.address.right() - x, places.address.height());
        // The address and the MAC are drawn separately because their colours differ; the width
        // used by the first is where the second starts.
        const double used = painted_text::draw(painter, line, _row->miner()->ip().toString(), font,
                                               _row->getPrimaryTextColor(theme));
        if (const auto &mac = _row->miner()->mac)
            painted_text::draw(painter, line.adjusted(used, 0, 0, 0), QStringLiteral(" \u2022 ") + *mac, font,
                               _row->getSecondaryTextColor(theme));
    }

    // Returns true when a part of the cell took the click, false when it hit nothing of its own.
    bool click(const UiTheme &theme, QPointF position, const QRectF &rect,
               Qt::KeyboardModifiers modifiers) override
    {
        const Places places = placesIn(theme, rect);
        MinerListController *list = _row->list();
        if (places.checkbox.contains(position)) {
            // The modifiers are passed on with the new state, leaving it to the row what they mean
            // for a selection.
            _row->setSelected(!_row->selected(), modifiers);
            return true;
        }
        if (places.model.contains(position)) {
            const ModelPart model(*_row, theme, _compact, true);
            // Only the text, the tags and the icon's room open the page; the blank rest of the
            // model's line is not taken.
            if (position.x() <= places.model.left() + model.width(theme)) {
                // Caught here so that a failure to open the page is logged and does not travel up
                // through the event handling.
                try {
                    _row->openMinerDashboard(modifiers);
                } catch (const std::exception &error) {
                    qWarning("Could not open the device's page: %s", error.what());
                }
                return true;
            }
        }
        if (!_compact && places.address.contains(position)) {
            // With Alt the address acts as a column title and sorts the list; otherwise a click on
            // it toggles the row like the checkbox does. A row without a list skips the sorting
            // but still takes the click.
            if (modifiers & Qt::AltModifier) {
                if (list)
                    toggleSorting(*list, MinerFieldEnum::ip);
            } else {
                _row->setSelected(!_row->selected(), modifiers);
            }
            return true;
        }
        return false;
    }

private:
    struct Places {
        QRectF checkbox;
        QRectF content;
        QRectF model;
        QRectF address;
    };

    // Rectangles that do not apply stay null, and a null rectangle contains no point, so click()
    // needs no separate check for them.
    Places placesIn(const UiTheme &theme, const QRectF &rect) const
    {
        const double u2 = theme.size().u2();
        Places places;
        // The checkbox is a square of 7 * u2 in the middle of the height; the content starts u2
        // after it and shrinks to zero width in a narrow cell.
        places.checkbox = QRectF(rect.left(), rect.center().y() - 3.5 * u2, 7 * u2, 7 * u2);
        places.content =
            QRectF(rect.left() + 8 * u2, rect.top(), std::max(0.0, rect.width() - 8 * u2), rect.height());
        if (_compact) {
            places.model = places.content;
            return places;
        }
        const bool showModel = isVisible(viewColumns().getHeaderConfig(), MinerFieldEnum::model);
        const double line = 3.5 * u2;
        // Centres one or two lines. With u2 8 a line is 28 high: around a centre of 50 the model
        // takes 22 to 50 and the address 50 to 78, while an address alone takes 36 to 64.
        const double top = rect.center().y() - (showModel ? line : line / 2);
        if (showModel)
            places.model = QRectF(places.content.left(), top, places.content.width(), line);
        places.address =
            QRectF(places.content.left(), top + (showModel ? line : 0), places.content.width(), line);
        return places;
    }

    // A device that does not report the flag counts as not being located.
    bool locating() const { return _row->miner()->findMiner.value_or(false); }

    // Used for measuring; it has to match the text that paint() draws in two pieces.
    QString addressLine() const
    {
        QString line = _row->miner()->ip().toString();
        if (const auto &mac = _row->miner()->mac)
            line += QStringLiteral(" \u2022 ") + *mac;
        return line;
    }

    static QFont addressFont(const UiTheme &theme)
    {
        return painted_text::font(theme, theme.textStyles().body().small);
    }

    // Takes the middle of the icon's left edge. The opacity is set between save() and restore(),
    // otherwise it would carry over to whatever is painted next.
    static void paintLocate(QPainter &painter, const UiTheme &theme, QPointF leftCentre,
                            const AppRowState &state, const QColor &color)
    {
        const double side = 3 * theme.size().u2();
        painter.save();
        painter.setOpacity(blink(state.animation));
        UiIcon::paint(painter, QRectF(leftCentre.x(), leftCentre.y() - side / 2, side, side),
                      MinersListIcons::locate, color);
        painter.restore();
    }

    std::shared_ptr<MinerController> _row;
    MinerListCellHost *_host;
    bool _compact;
};

// The header cell of the compact title row: a checkbox over every visible row, then the
// model column's title, which sorts by model.
class CompactTitleHeader : public AppRowCell {
public:
    // The checkbox value is a snapshot taken here, so a changed selection shows once a new title
    // cell has been made.
    explicit CompactTitleHeader(MinerListController &list) : _list(&list), _value(selectionValue(list)) { }

    // Every visible row but the clone source.
    static std::optional<bool> selectionValue(const MinerListController &list)
    {
        const auto key = [](const auto &record) { return record->ip().identityKey(); };
        // The ranges are lazy: keys, filter and selection are evaluated while checkState walks
        // them, which is within this statement, so the references they hold stay valid.
        return checkState(list.filteredOrdered() | std::views::transform(key) |
                          std::views::filter([&list](qint64 at) { return !list.isCloningSource(at); }) |
                          std::views::transform([&list](qint64 at) { return list.isSelected(at); }));
    }

    // Follows the places in paint(): 8 * u2 for checkbox and gap, 4 * u2 for icon and gap, the
    // title, and 3 * u2 to spare. With u2 8 that is 120 plus the title.
    double naturalWidth(const UiTheme &theme) const override
    {
        const double u2 = theme.size().u2();
        return 8 * u2 + 4 * u2 + u2 + painted_text::width(font(theme), trMinerField(MinerFieldEnum::model)) +
               2 * u2;
    }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &) const override
    {
        const double u2 = theme.size().u2();
        paintCheckbox(painter, theme, QRectF(rect.left(), rect.center().y() - 3.5 * u2, 7 * u2, 7 * u2),
                      _value, true, false);
        const QColor color = theme.colorScheme().text().regular();
        const double x = rect.left() + 8 * u2;
        UiIcon::paint(painter, QRectF(x, rect.center().y() - 1.5 * u2, 3 * u2, 3 * u2),
                      MinersListIcons::model, color);
        painted_text::draw(painter, QRectF(x + 4 * u2, rect.top(), rect.right() - x - 4 * u2, rect.height()),
                           trMinerField(MinerFieldEnum::model), font(theme), color);
    }

    bool click(const UiTheme &theme, QPointF position, const QRectF &rect, Qt::KeyboardModifiers) override
    {
        // The list is held by a guarded pointer, as the cell may still be around after the
        // controller is gone.
        if (!_list)
            return false;
        // The whole height of the left strip counts as the checkbox; everything right of it sorts.
        if (position.x() < rect.left() + 7 * theme.size().u2())
            _list->changeAllMinersSelectionStates(_value != true);
        else
            toggleSorting(*_list, MinerFieldEnum::model);
        return true;
    }

private:
    static QFont font(const UiTheme &theme)
    {
        return painted_text::font(theme, theme.textStyles().button().small);
    }

    QPointer<MinerListController> _list;
    std::optional<bool> _value;
};

// The footer of the compact title row: the state column's title.
class TitleFooter : public AppRowCell {
public:
    // The same sum as the steps of x in paint(). With u1 4 and u2 8: divider 1, gap 16, icon 20,
    // gap 4, so the title starts at 41.
    double naturalWidth(const UiTheme &theme) const override
    {
        const double u2 = theme.size().u2();
        return 1 + 2 * u2 + 2 * u2 + theme.size().u1() + theme.size().u1() +
               painted_text::width(font(theme),
                                   i18n::tr(QStringLiteral("miners_list.status_compact_header")));
    }
    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &) const override
    {
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        divider(painter, theme, rect.left(), rect.center().y(), 3 * u2);
        const QColor color = theme.colorScheme().text().regular();
        double x = rect.left() + 1 + 2 * u2;
        const double icon = 2 * u2 + u1;
        UiIcon::paint(painter, QRectF(x, rect.center().y() - icon / 2, icon, icon), MinersListIcons::state,
                      color);
        x += icon + u1;
        painted_text::draw(painter, QRectF(x, rect.top(), rect.right() - x, rect.height()),
                           i18n::tr(QStringLiteral("miners_list.status_compact_header")), font(theme), color);
    }

private:
    static QFont font(const UiTheme &theme) { return painted_text::font(theme, theme.textStyles().bold12()); }
};

// The footer of a device row: platform and install type, PIC and lock tags, the state and the
// row's menu.
class Footer : public AppRowCell {
public:
    Footer(std::shared_ptr<MinerController> row, MinerListCellHost *host) : _row(std::move(row)), _host(host)
    { }

    // Lays the parts out from zero in a rectangle far wider than needed and takes the right edge
    // of the last one, the menu button, which has no gap after it.
    double naturalWidth(const UiTheme &theme) const override
    {
        double width = 0;
        for (const Part &part : layout(theme, QRectF(0, 0, 1e6, 10), {}))
            width = part.rect.right();
        return width;
    }

    void paint(QPainter &painter, const UiTheme &theme, const QRectF &rect,
               const AppRowState &state) const override
    {
        for (const Part &part : layout(theme, rect, state))
            part.paint(painter);
    }

    // An empty row state will do for finding the part, because the animation alters opacity and
    // not position. The part's rectangle goes to its handler, which anchors the menu with it.
    bool click(const UiTheme &theme, QPointF position, const QRectF &rect, Qt::KeyboardModifiers) override
    {
        for (const Part &part : layout(theme, rect, {}))
            if (part.onClick && part.rect.contains(position)) {
                part.onClick(part.rect);
                return true;
            }
        return false;
    }

    // The first part under the pointer decides, even if its text is empty.
    QString tooltip(const UiTheme &theme, QPointF position, const QRectF &rect) const override
    {
        for (const Part &part : layout(theme, rect, {}))
            if (part.rect.contains(position))
                return part.tooltip;
        return {};
    }

    // Leaves out the unnamed parts, such as dividers and plain tags.
    std::vector<AppRowPart> parts(const UiTheme &theme, const QRectF &rect) const override
    {
        std::vector<AppRowPart> named;
        for (const Part &part : layout(theme, rect, {}))
            if (!part.name.isEmpty())
                named.push_back({part.name, part.rect, part.state});
        return named;
    }

private:
    // The paint functions refer to the theme passed to layout(), so a part is good only for the
    // call that made it and must not be stored.
    struct Part {
        QRectF rect;
        std::function<void(QPainter &)> paint;
        std::function<void(const QRectF &)> onClick;
        QString tooltip;
        // For the window probe: the clickable places by name, with the state they show.
        QString name;
        QString state;
    };

    // The single source of the footer's geometry: painting, clicks, tooltips, named places and the
    // natural width all run it. Parts go from left to right along x, and hidden columns take no
    // room.
    std::vector<Part> layout(const UiTheme &theme, const QRectF &rect, const AppRowState &state) const
    {
        const double u1 = theme.size().u1(), u2 = theme.size().u2();
        const Miner &miner = *_row->miner();
        const ColumnList config = viewColumns().getFooterConfig();
        const auto shown = [&](MinerFieldEnum field) { return isVisible(config, field); };
        std::vector<Part> parts;
        double x = rect.left();
        const double cy = rect.center().y();
        // Appends a part of the row's full height and moves x past it. With u2 8 and the row
        // starting at 0, the divider covers 0 to 1, a platform tag 40 wide covers 9 to 49, and the
        // next part starts at 57.
        const auto add = [&](double width, std::function<void(QPainter &, const QRectF &)> paint,
                             std::function<void(const QRectF &)> onClick = {}, QString tooltip = {},
                             bool gap = true) {
            const QRectF place(x, rect.top(), width, rect.height());
            parts.push_back({place, [paint, place](QPainter &painter) { paint(painter, place); },
                             std::move(onClick), std::move(tooltip)});
            x += width + (gap ? u2 : 0);
        };
        // Names the part added last.
        const auto name = [&](QString partName, QString partState = {}) {
            parts.back().name = std::move(partName);
            parts.back().state = std::move(partState);
        };
        const auto addDivider = [&](double length) {
            add(1, [&theme, cy, length](QPainter &painter, const QRectF &place) {
                divider(painter, theme, place.left(), cy, length);
            });
        };
        const auto addTag = [&](UiTagSpec spec, double boxWidth,
                                std::function<void(const QRectF &)> onClick = {}, QString tooltip = {}) {
            // The box width is a minimum that lines the tags up from row to row; a longer label
            // widens its tag and pushes the later parts to the right.
            const double width = std::max(boxWidth, UiTagPainter::width(theme, spec));
            add(
                width,
                [&theme, spec](QPainter &painter, const QRectF &place) {
                    UiTagPainter::paint(painter, theme, spec, place);
                },
                std::move(onClick), std::move(tooltip));
        };
        const auto info = [](QString label) {
            return UiTagSpec{
                .label = std::move(label), .type = TagTypeEnum::info, .tagTheme = TagThemeEnum::light};
        };
        addDivider(5 * u2);
        if (shown(MinerFieldEnum::platform))
            addTag(info(miner.platform.value_or(QStringLiteral("--"))), 5 * u2);
        // Both the firmware and its install type may be missing; either way the tag shows "--" and
        // keeps its place.
        if (shown(MinerFieldEnum::installType))
            addTag(info(miner.firmware && miner.firmware->installType ? *miner.firmware->installType
                                                                      : QStringLiteral("--")),
                   7 * u2);
        // The second divider closes the platform and install type group, so it is dropped when
        // both are hidden.
        if (shown(MinerFieldEnum::platform) || shown(MinerFieldEnum::installType))
            addDivider(2 * u2);
        if (shown(MinerFieldEnum::hasPics)) {
            UiTagSpec pics = info(QStringLiteral("PIC"));
            // Unknown is treated as no PIC, for the colour as well as for the tooltip.
            const bool has = miner.hasPics.value_or(false);
            if (has)
                pics.type = TagTypeEnum::success;
            addTag(pics, 0, {},
                   i18n::tr(has ? QStringLiteral("miners_list.has_pics")
                                : QStringLiteral("miners_list.has_no_pics")));
        }
        if (shown(MinerFieldEnum::lockState)) {
            UiTagSpec lock = info(QString());
            lock.icon = miner.unlocked ? MinersListIcons::unlocked : MinersListIcons::lock;
            lock.iconSide = 6 * u1;
            if (miner.unlocked)
                lock.type = TagTypeEnum::success;
            // Stays empty for an unlocked device, and click() passes over parts without a handler.
            std::function<void(const QRectF &)> unlock;
            if (!miner.unlocked)
                unlock = [row = _row, host = _host](const QRectF &) {
                    MinerListController *list = row->list();
                    if (!list)
                        return;
                    // The inner coroutine takes the dialog's parent, the group controller and the
                    // device as parameters, so its frame keeps the shared ones alive while the
                    // dialog is open, even if the row is removed meanwhile.
                    runViewTask(
                        "Unlock dialog",
                        [](QWidget *context, std::shared_ptr<NetworkGroupController> group,
                           MinersTask::Miners miners) -> QCoro::Task<void> {
                            co_await MinersListDialogs::current().showUnlockDialog(context, group,
                                                                                   std::move(miners));
                        }(host ? host->dialogContext() : nullptr, list->groupController(), {row->miner()}));
                };
            addTag(lock, 0, std::move(unlock));
            name(QStringLiteral("lock"),
                 miner.unlocked ? QStringLiteral("unlocked") : QStringLiteral("locked"));
        }
        if (shown(MinerFieldEnum::minerStatus)) {
            // The state may be unknown: the tag then reads "--" and has no icon.
            const auto status = miner.minerStatus();
            const StateTag look = stateTag(status);
            UiTagSpec tag{.label = status ? trMinerState(*status) : QStringLiteral("--"),
                          .type = look.type,
                          .tagTheme = TagThemeEnum::light,
                          .minWidth = 14 * u2};
            if (status)
                tag.icon = stateIcon(status);
            tag.iconSide = 6 * u1;
            if (look.overridesBackground)
                tag.overrideBackground = miner_texts::stateOverrideBackground(status, theme);
            // Holds full opacity for 400 ms, then swings down to half and back, 600 ms each way.
            // isAnimating() reads the same flag, which keeps the row repainting.
            if (look.pulses)
                tag.opacity = pulse(state.animation, 400ms, 600ms, 0.5);
            // The device's own description of its state, when there is one, becomes the tooltip.
            addTag(tag, 14 * u2, {}, miner.minerStatusDescription.value_or(QString()));
        }
        // The row's menu: the device's tasks and the row commands.
        const double menu = 5 * u2;
        // Added whatever the configuration says, so the menu can be reached in each device row. It
        // comes last and asks for no gap, which lets naturalWidth() end at its edge.
        add(
            menu,
            [&theme](QPainter &painter, const QRectF &place) {
                const double side = 4 * theme.size().u2();
                UiIcon::paint(painter, QRectF(place.center() - QPointF(side, side) / 2, QSizeF(side, side)),
                              AppIcons::more, theme.colorScheme().text().regular());
            },
            [row = _row, host = _host, theme = &theme](const QRectF &place) {
                openRowMenu(row, host, place);
            },
            {}, false);
        name(QStringLiteral("menu"));
        return parts;
    }

    // Does nothing without a host to open the menu or a list to run its commands.
    static void openRowMenu(const std::shared_ptr<MinerController> &row, MinerListCellHost *host,
                            const QRectF &place)
    {
        MinerListController *list = row->list();
        if (!host || !list)
            return;
        // The host keeps the builder and may call it later, so the builder holds list and row
        // without owning them and checks both again when it runs.
        const QPointer<MinerListController> guard(list);
        const std::weak_ptr<MinerController> weakRow = row;
        host->openMenu(
            place, [guard, weakRow, host](const PopoverMenuContentBuilderParams &params) -> QWidget * {
                const auto row = weakRow.lock();
                if (!guard || !row || row->isDisposed())
                    return nullptr;
                // The open menu holds the row: a row scrolled out of view meanwhile is the same.
                const auto chosen = [guard, row, host, close = params.close](TaskTypeEnum type) {
                    close();
                    if (!guard || row->isDisposed())
                        return;
                    // Cloning starts no task here: it makes this row the source on the cloning
                    // controller. The other commands go through the confirmation for this one
                    // device.
                    if (type == TaskTypeEnum::cloneSettings) {
                        guard->cloningController().setMinerController(row);
                        return;
                    }
                    runViewTask("Row command",
                                MinersListDialogs::current().createAndConfirmTask(
                                    host->dialogContext(), guard->groupController(), {row->miner()}, type));
                };
                return MinersListDialogs::current().itemCommandsMenu(
                    row, chosen, params, UiThemedWidget::themeAt(host->dialogContext()));
            });
    }

    std::shared_ptr<MinerController> _row;
    MinerListCellHost *_host;
};

QColor blend(const QColor &over, const QColor &under, double alpha)
{
    return QColor::fromRgbF(over.redF() * alpha + under.redF() * (1 - alpha),
                            over.greenF() * alpha + under.greenF() * (1 - alpha),
                            over.blueF() * alpha + under.blueF() * (1 - alpha), over.alphaF());
}

} // namespace

// Keeps look and motion together: the footer paints the tag from this entry, and isAnimating()
// asks it whether the row has to move, so a pulsing state needs no second list.
StateTag stateTag(std::optional<MinerStateEnum> state)
{
    if (!state)
        return {TagTypeEnum::info, false, false};
    switch (*state) {
    case MinerStateEnum::mining:
        return {TagTypeEnum::success, false, false};
    case MinerStateEnum::initializing:
    case MinerStateEnum::starting:
        return {TagTypeEnum::warning, true, false};
    case MinerStateEnum::autoTuning:
        return {TagTypeEnum::warning, false, false};
    case MinerStateEnum::restarting:
    case MinerStateEnum::shuttingDown:
        return {TagTypeEnum::danger, false, true};
    case MinerStateEnum::stopped:
        return {TagTypeEnum::info, false, true};
    case MinerStateEnum::failure:
        return {TagTypeEnum::danger, false, false};
    case MinerStateEnum::offline:
        return {TagTypeEnum::info, false, false};
    }
    // The switch has no default, which lets the compiler warn about a state without a case; this
    // line catches values outside the enum.
    return {TagTypeEnum::info, false, false};
}

// An unknown state shares its icon with mining, and shutting down shares one with offline.
UiIconGlyph stateIcon(std::optional<MinerStateEnum> state)
{
    if (!state)
        return MinersListIcons::state;
    switch (*state) {
    case MinerStateEnum::mining:
        return MinersListIcons::state;
    case MinerStateEnum::initializing:
        return MinersListIcons::stateInitializing;
    case MinerStateEnum::starting:
        return MinersListIcons::stateStarting;
    case MinerStateEnum::autoTuning:
        return MinersListIcons::stateAutoTuning;
    case MinerStateEnum::restarting:
        return MinersListIcons::stateRestarting;
    case MinerStateEnum::shuttingDown:
    case MinerStateEnum::offline:
        return MinersListIcons::stateOff;
    case MinerStateEnum::stopped:
        return MinersListIcons::stateStopped;
    case MinerStateEnum::failure:
        return MinersListIcons::stateFailure;
    }
    return MinersListIcons::state;
}

// Fades from 1 down to low and back, one period each way, after an initial wait. With a delay of
// 400, a period of 600 and low 0.5: 1 until 400 ms, 0.75 at 700, 0.5 at 1000, and 1 again at 1600.
double pulse(std::chrono::milliseconds elapsed, std::chrono::milliseconds delay,
             std::chrono::milliseconds period, double low)
{
    // Also covers a period of zero or less, which would otherwise be divided by below.
    if (elapsed <= delay || period.count() <= 0)
        return 1;
    // The phase runs from 0 to 2 over a full cycle; folding its second half back gives a triangle,
    // and the cosine rounds off the turning points.
    const double phase = std::fmod(double((elapsed - delay).count()) / period.count(), 2.0);
    const double towards = phase < 1 ? phase : 2 - phase;
    const double eased = (1 - std::cos(towards * M_PI)) / 2;
    return 1 - (1 - low) * eased;
}

// A cycle of one second: 300 ms in, 400 ms full, 300 ms out. So 150 gives 0.5, 500 gives 1, 850
// gives 0.5, and 1000 starts again at 0.
double blink(std::chrono::milliseconds elapsed)
{
    const double t = double(elapsed.count() % 1000);
    if (t < 300)
        return t / 300;
    if (t < 700)
        return 1;
    return (1000 - t) / 300;
}

// A tag runs from its "#" to the next one or to the end, spaces included. "X1 #a#b" gives the text
// "X1 " and the tags "a" and "b"; nothing is trimmed, and a lone "#" gives an empty tag. A missing
// model becomes "--" without tags.
std::pair<QString, QStringList> splitModel(const std::optional<QString> &model)
{
    if (!model)
        return {QStringLiteral("--"), {}};
    // Static, so the pattern is compiled once and not at each measuring and painting of a row.
    static const QRegularExpression tag(QStringLiteral("#([^#]*)"));
    QStringList tags;
    for (auto it = tag.globalMatch(*model); it.hasNext();)
        tags << it.next().captured(1);
    QString text = *model;
    text.remove(tag);
    return {text, tags};
}

QColor firmwareDot(const UiTheme &theme, FirmwareBadge badge)
{
    const auto &scheme = theme.colorScheme();
    switch (badge) {
    case FirmwareBadge::stable:
        return scheme.success().main;
    case FirmwareBadge::candidate:
        return scheme.warning().main;
    case FirmwareBadge::development:
        return scheme.error().main;
    case FirmwareBadge::neutral:
        // Neutral leaves the switch and shares the info tint with values outside the enum.
        break;
    }
    return infoSet(theme).tint70;
}

QString firmwareText(const MinerFields &miner)
{
    return deviceFamily(miner.type()).firmwareText(miner);
}

// Families without detailed records show "--". Otherwise four places are joined: the preset, the
// current one, the lowest and the highest. With the preset "A", the lowest "B" and the others
// missing, the result is "A / ---- / B / ", so the position still tells which is which.
QString presetText(const MinerFields &miner)
{
    if (!deviceFamily(miner.type()).detailedRecords)
        return QStringLiteral("--");
    const auto disabled = [](const std::optional<QString> &preset) {
        return preset && preset->compare(QStringLiteral("disabled"), Qt::CaseInsensitive) == 0;
    };
    // When either preset reads "disabled", in whatever case, the range makes no sense and a single
    // name is shown: the set preset if there is one, else the current one.
    if (disabled(miner.minerPreset) || disabled(miner.currentPreset))
        return miner.minerPreset.value_or(miner.currentPreset.value_or(QString()));
    return QStringList{miner.minerPreset.value_or(QString()),
                       miner.currentPreset.value_or(QStringLiteral("----")),
                       miner.minPreset.value_or(QString()), miner.topPreset.value_or(QString())}
        .join(QStringLiteral(" / "));
}

// Switches ascending to descending; a field that is descending or not sorted yet becomes
// ascending. It does not take a field out of the ordering, and without a miners service it does
// nothing.
void toggleSorting(MinerListController &list, MinerFieldEnum field)
{
    if (!list.hasMinersService())
        return;
    const auto &ordering = list.ordering();
    const auto found = std::find_if(ordering.begin(), ordering.end(),
                                    [field](const auto &entry) { return entry.first == field; });
    const bool ascending = found != ordering.end() && found->second == OrderingDirectionEnum::asc;
    list.modifiersController().addSorting(field, ascending ? OrderingDirectionEnum::desc
                                                           : OrderingDirectionEnum::asc);
}

// Has to cover each fade the row's cells paint: the blinking locate icon, the pulsing state tag
// and the animated chains. A fade left out here would be painted but stand still between other
// repaints.
bool isAnimating(const MinerFields &miner)
{
    if (miner.findMiner.value_or(false) || stateTag(miner.minerStatus()).pulses)
        return true;
    if (miner.chainState)
        for (ChainStateEnum state : *miner.chainState)
            if (miner_texts::isChainStateAnimated(state))
                return true;
    return false;
}

// The normal and the compact header are the same class with a different last argument.
std::shared_ptr<AppRowCell> standardHeader(std::shared_ptr<MinerController> row, MinerListCellHost *host)
{
    return std::make_shared<StandardHeader>(std::move(row), host, false);
}

std::shared_ptr<AppRowCell> compactHeader(std::shared_ptr<MinerController> row, MinerListCellHost *host)
{
    return std::make_shared<StandardHeader>(std::move(row), host, true);
}

std::shared_ptr<AppRowCell> compactTitleHeader(MinerListController &list)
{
    return std::make_shared<CompactTitleHeader>(list);
}

std::shared_ptr<AppRowCell> titleFooter()
{
    return std::make_shared<TitleFooter>();
}

std::shared_ptr<AppRowCell> footer(std::shared_ptr<MinerController> row, MinerListCellHost *host)
{
    return std::make_shared<Footer>(std::move(row), host);
}

// Returns a function that paints the field from values copied now, so a changed device needs a new
// one. It keeps a bare pointer to the theme, which must outlive it. An empty function means that
// the field has no painting of its own here, or no chains or firmware to show.
std::function<void(QPainter &, const QRectF &, bool)>
valuePainter(MinerFieldEnum field, const std::shared_ptr<MinerController> &row, const UiTheme &theme,
             bool compact)
{
    const std::shared_ptr<Miner> miner = row->miner();
    const QColor primary = row->getPrimaryTextColor(theme);
    const UiTheme *t = &theme;
    const auto line = [t](QPainter &painter, const QRectF &rect, const QString &text, const QColor &color) {
        painted_text::draw(painter, rect, text,
                           painted_text::font(*t, getValueStyle(AppValueGroupSizeEnum::small, *t)), color);
    };
    switch (field) {
    case MinerFieldEnum::chainStatus: {
        // No chains reported and an empty list of chains are treated alike.
        if (!miner->chainState || miner->chainState->empty())
            return {};
        return [t, states = *miner->chainState, row](QPainter &painter, const QRectF &rect, bool) {
            const double u1 = t->size().u1(), u2 = t->size().u2();
            // The square and its margins of 0.75 * u1 on both sides fill exactly 2 * u2 per chain:
            // with u1 4 and u2 8, 3 + 10 + 3 = 16.
            const double side = 2 * u2 - 1.5 * u1;
            double x = rect.left();
            painter.setRenderHint(QPainter::Antialiasing);
            // The rows list tells a moving row how long it has moved; chains read the clock.
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            for (ChainStateEnum state : states) {
                x += 0.75 * u1;
                QColor color = miner_texts::chainStateColor(*t, state);
                if (miner_texts::isChainStateAnimated(state)) {
                    // Turned round so that 0 is the full colour and 1 the faint one, which is a
                    // fifth of the colour on white. The chain thus swings between the two and does
                    // not vanish.
                    const double faded = 1 - pulse(elapsed, 200ms, 300ms, 0);
                    const QColor faint = blend(color, t->colorScheme().colorWhite(), 0.2);
                    color = blend(faint, color, faded);
                }
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                painter.drawRoundedRect(QRectF(x, rect.center().y() - side / 2, side, side), u1 / 2, u1 / 2);
                x += side + 0.75 * u1;
            }
        };
    }
    case MinerFieldEnum::firmware: {
        if (!miner->firmware)
            return {};
        // The dot's colour and the text are settled here, so painting does not look up the device
        // family again.
        const QColor dot = firmwareDot(theme, deviceFamily(miner->type()).firmwareBadge(*miner));
        return [t, dot, text = firmwareText(*miner), primary, line](QPainter &painter, const QRectF &rect,
                                                                    bool) {
            const double u1 = t->size().u1(), u2 = t->size().u2();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            painter.drawEllipse(QRectF(rect.left(), rect.center().y() - u2 / 2, u2, u2));
            // The text starts after the dot and a gap: with u1 4 and u2 8, 24 to the right of the
            // cell's edge.
            line(painter, rect.adjusted(u2 + 4 * u1, 0, 0, 0), text, primary);
        };
    }
    case MinerFieldEnum::fanSpeed: {
        const auto &cooling = miner->cooling;
        // Without readings for the fans the general text of the field is shown.
        if (!cooling || !cooling->fans) {
            return [text = miner_texts::fieldText(*miner, field), primary, line](
                       QPainter &painter, const QRectF &rect, bool) { line(painter, rect, text, primary); };
        }
        // Immersion cooling is checked before the fans are listed, so its label replaces their
        // speeds even when some are reported.
        if (cooling->coolingMode == CoolingModeEnum::immers)
            return [text = i18n::tr(QStringLiteral("miners_list.immersion_mode")), primary, line](
                       QPainter &painter, const QRectF &rect, bool) { line(painter, rect, text, primary); };
        return [t, fans = *cooling->fans, primary](QPainter &painter, const QRectF &rect, bool) {
            const QFont font = painted_text::font(*t, getValueStyle(AppValueGroupSizeEnum::small, *t));
            double x = rect.left();
            // Each fan is drawn on its own since a faulty one shows a short error text in the
            // error colour instead of its speed. The trailing space separates it from the next.
            for (const FanDto &fan : fans) {
                const bool ok = fan.isOk;
                const QString text =
                    (ok ? QString::number(fan.rpm) : i18n::tr(QStringLiteral("common.error_short"))) +
                    QLatin1Char(' ');
                x += painted_text::draw(painter, QRectF(x, rect.top(), rect.right() - x, rect.height()), text,
                                        font, ok ? primary : t->colorScheme().error().main);
                // Once the cell is full the remaining fans are skipped, as there is no width left
                // for them.
                if (x >= rect.right())
                    break;
            }
        };
    }
    case MinerFieldEnum::minerPreset:
        return [text = presetText(*miner), primary, line](QPainter &painter, const QRectF &rect, bool) {
            line(painter, rect, text, primary);
        };
    case MinerFieldEnum::hotelFeeUrl: {
        if (!miner->hotelFee)
            return [primary, line](QPainter &painter, const QRectF &rect, bool) {
                line(painter, rect, QStringLiteral("--"), primary);
            };
        return
            [t, url = miner->hotelFee->url, primary, compact](QPainter &painter, const QRectF &rect, bool) {
                const QFont font = painted_text::font(*t, getValueStyle(AppValueGroupSizeEnum::small, *t));
                double x = rect.left();
                // The label comes first in the normal row; in the compact row x stays at the left
                // edge and the address has the whole width.
                if (!compact)
                    x += painted_text::draw(painter, rect,
                                            minerFieldColumnName(MinerFieldEnum::hotelFeeUrl) + ": ", font,
                                            t->colorScheme().accent().main);
                painted_text::draw(painter, QRectF(x, rect.top(), rect.right() - x, rect.height()), url, font,
                                   primary);
            };
    }
    case MinerFieldEnum::pool1url:
    case MinerFieldEnum::pool2url:
    case MinerFieldEnum::pool3url: {
        const int slot = field == MinerFieldEnum::pool1url ? 0 : field == MinerFieldEnum::pool2url ? 1 : 2;
        const auto &pools = miner->pools;
        // Covers a device without pools, one with fewer pools than asked for, and a pool without
        // an address. With two pools configured, the third has slot 2, which is not below the size
        // 2, and shows "--".
        if (!pools || slot >= int(pools->size()) || (*pools)[slot].url.isEmpty())
            return [primary, line](QPainter &painter, const QRectF &rect, bool) {
                line(painter, rect, QStringLiteral("--"), primary);
            };
        // Copied, so the painter does not depend on the device's list of pools staying as it is.
        const MinerPool pool = (*pools)[slot];
        return [t, pool, slot, primary, compact](QPainter &painter, const QRectF &rect, bool) {
            const QFont font = painted_text::font(*t, getValueStyle(AppValueGroupSizeEnum::small, *t));
            const QFont small = painted_text::font(*t, getDescriptionStyle(AppValueGroupSizeEnum::small, *t));
            double x = rect.left();
            const double half = rect.height() / 2;
            if (!compact) {
                const QString nr = i18n::tr(QStringLiteral("miners_list.pool_nr"),
                                            {{QStringLiteral("nr"), QString::number(slot + 1)}});
                const QString worker = i18n::tr(QStringLiteral("miners_list.pool_worker"));
                // Both labels get the width of the wider one, so the address in the upper half and
                // the worker in the lower half start at the same x.
                const double width =
                    std::max(painted_text::width(small, nr), painted_text::width(small, worker)) +
                    t->size().u1();
                const QColor label = t->colorScheme().accent().tint70;
                painted_text::draw(painter, QRectF(x, rect.top(), width, half), nr, small, label);
                painted_text::draw(painter, QRectF(x, rect.top() + half, width, half), worker, small, label);
                x += width + t->size().u1();
                painted_text::draw(painter, QRectF(x, rect.top(), rect.right() - x, half), pool.url, font,
                                   primary);
                painted_text::draw(painter, QRectF(x, rect.top() + half, rect.right() - x, half), pool.worker,
                                   small, primary);
                return;
            }
            // The compact row has a single line: the address alone, without number or worker.
            painted_text::draw(painter, rect, pool.url, font, primary);
        };
    }
    default:
        return {};
    }
}

} // namespace miner_list_cells
