/*
 * Shows one device as named value plates under titled sections in a scrolling panel. The
 * constructor builds the widgets and registers each value in Plates under a string name; refresh()
 * and refreshPresets() then write texts, colours and visibility through those names, so a name
 * used there must have been registered. The first themeChanged() completes the build by handing
 * the body to the scroll area, and until a theme is there refreshes return at once. After that,
 * changes of the controller, language or theme lead to refresh(), and a new presets read to
 * refreshPresets() alone.
 */
#include "screens/common/dialogs/device_info_dialog/device_info_dialog.h"

#include "app_extensions/enum_translations.h"
#include "app_extensions/miner_texts.h"
#include "app_infrastructure/localization/language_follower.h"
#include "models/miner/miner.h"
#include "repository/device_families.h"
#include "screens/common/app_icons.h"
#include "screens/common/app_screen/app_screen_end_drawer.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/device_info_dialog/device_info_dialog_chart.h"
#include "screens/common/dialogs/device_info_dialog/device_info_reads.h"
#include "screens/common/dialogs/device_info_dialog/device_info_texts.h"
#include "screens/common/miners_list_icons.h"
#include "screens/common/value_group/app_value_group.h"
#include "screens/common/value_group/app_value_group_painter.h"
#include "screens/common/widgets/app_plate.h"
#include "screens/miners_list_screen/controllers/miner_controller.h"
#include "support/ui_tappable.h"
#include "theme/ui_theme.h"
#include "ui_components/button/ui_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <map>

using device_info::temperatureUnits;
using device_info::wattUnits;

// The content takes all the stretch, so a badge added later keeps its own width at the right.
DeviceInfoPlate::DeviceInfoPlate(QWidget *content, QWidget *parent)
    : UiThemedWidget(parent), _content(content)
{
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(8, 6, 8, 6);
    _row->addWidget(content, 1);
}

// Replaces the badge, or removes it when given null. The old one is deleted at once, so pass a new
// widget and never the current one, and do not call this from the old badge's own event handler.
// Adding the new one to the layout makes the plate its parent.
void DeviceInfoPlate::setBadge(QWidget *badge)
{
    delete _badge;
    _badge = badge;
    if (badge)
        _row->addWidget(badge, 0, Qt::AlignTop | Qt::AlignRight);
}

void DeviceInfoPlate::setBackground(std::optional<QColor> color)
{
    // refresh() sets the background of the fan plates each time, mostly to what it already is; the
    // comparison spares those repaints.
    if (_background == color)
        return;
    _background = color;
    update();
}

// An empty action makes the plate passive again: arrow cursor, no hover border and no reaction to
// a click.
void DeviceInfoPlate::setOnTap(std::function<void()> action)
{
    _onTap = std::move(action);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Adds the width of the label to the layout's own minimum, so that a row squeezes the values
// before the labels. A plate whose content is not a value group, such as the one around the pools,
// keeps the plain hint, as does one without a theme or a label.
QSize DeviceInfoPlate::minimumSizeHint() const
{
    QSize size = UiThemedWidget::minimumSizeHint();
    const auto *group = qobject_cast<const AppValueGroup *>(_content);
    if (!group || !hasTheme() || !group->description().label)
        return size;
    // The value may be cut; its label is what says which value it is.
    AppListItemDescription label = group->description();
    // Only this local copy loses its value and units; the group goes on showing them while the
    // label is measured alone.
    label.value.reset();
    label.valueUnits.reset();
    const double width = AppValueGroupPainter::width(*theme(), label, {.hideDivider = true});
    // Rounded up so that the label does not lose its last fraction of a pixel: with a base of 16
    // and a label of 41.2 the minimum is 16 + 42 = 58.
    size.setWidth(size.width() + int(std::ceil(width)));
    return size;
}

void DeviceInfoPlate::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    // The hover border appears only on a plate with an action, although the hover state is tracked
    // for all of them.
    paintAppPlate(this, *theme(), _background,
                  _onTap && _hovered ? std::optional(theme()->colorScheme().lines().line2) : std::nullopt);
}

void DeviceInfoPlate::enterEvent(QEnterEvent *)
{
    _hovered = true;
    update();
}

void DeviceInfoPlate::leaveEvent(QEvent *)
{
    _hovered = false;
    update();
}

void DeviceInfoPlate::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and only inside the plate, so a press dragged off it before
    // letting go does nothing.
    if (_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onTap();
}

namespace {

// The model plate's link icon: a Tab stop of its own, so that the keyboard opens the device's web
// page too (Space or Enter), as a click anywhere on the plate does.
class LinkBadge : public UiTappable {
public:
    // The action must not be empty, because tapped() calls it without a check.
    explicit LinkBadge(std::function<void()> action) : UiTappable(nullptr), _action(std::move(action))
    {
        setObjectName(QStringLiteral("dashboard"));
        setCursor(Qt::PointingHandCursor);
        _icon = new UiIcon(MinersListIcons::link, [](const UiSize &size) { return 4 * size.u2(); });
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_icon);
        // The shape is worked out when it is asked for, so it follows the current theme. It
        // dereferences the theme and therefore must not be evaluated before there is one.
        makeFocusable([this] {
            const UiTheme &theme = *this->theme();
            return UiFocusOutline::Shape{UiBorderRadius::circular(theme.size().u1()), 1, 1, theme.size().u1(),
                                         theme.colorScheme().accent().main};
        });
    }

protected:
    void tapped() override { _action(); }
    void themeChanged() override
    {
        UiTappable::themeChanged();
        _icon->setColor(theme()->colorScheme().accent().main);
    }

private:
    std::function<void()> _action;
    UiIcon *_icon;
};

// A plate's label, read again after a language switch.
using Label = std::function<QString()>;

// Captures the field and not its text: each call translates anew, which is what lets relabel()
// pick up another language.
Label shortLabel(MinerFieldEnum field)
{
    return [field] { return trMinerFieldShort(field); };
}

Label fullLabel(MinerFieldEnum field)
{
    return [field] { return trMinerField(field); };
}

// The closure keeps the bare pointer to the key, so the key has to outlive it; the callers pass
// string literals.
Label textLabel(const char *key, QStringList args = {})
{
    return [key, args] { return i18n::trArgs(QString::fromLatin1(key), args); };
}

// A section's titled rule, its title following the language.
UiDivider *section(const char *key)
{
    return i18n::bind(UiDivider::titled({}), &UiDivider::setTitle, QString::fromLatin1(key));
}

// How one value is built. The name becomes both the key in Plates and the object name, so it must
// be unique in the panel. By default the value is small with its label above; the large plates at
// the top of a section turn both off.
struct PlateSpec {
    const char *name;
    Label label;
    bool small = true;
    bool labelAbove = true;
    bool fitValue = false;
};

} // namespace

// Every value view of the panel, made once; refresh() sets their texts.
struct DeviceInfoDialog::Plates {
    // The widgets belong to the Qt widget tree and these are plain pointers to them. Each plate's
    // name is also in the values, but the pool values have no plate of their own and are missing
    // from the plates.
    std::map<QString, AppValueGroup *> values;
    std::map<QString, DeviceInfoPlate *> plates;
    // The labels that follow the language (the presets' are set with their values).
    std::vector<std::pair<AppValueGroup *, Label>> labels;
    QWidget *metricsRow2 = nullptr;
    QWidget *presetsRow = nullptr;
    QHBoxLayout *presetsLayout = nullptr;
    QWidget *feeSection = nullptr;
    UiText *chainLine = nullptr;
    std::vector<MinerFieldEnum> presetFields;

    // Makes a value without a box and registers it for set() and relabel(). The caller must put
    // the result into a layout, which gives it its parent.
    AppValueGroup *value(const PlateSpec &spec)
    {
        auto *group = new AppValueGroup(
            {.label = spec.label(),
             .size = spec.small ? AppValueGroupSizeEnum::small : AppValueGroupSizeEnum::medium,
             .fitValue = spec.fitValue},
            {.hideDivider = true, .expanded = true, .reverseValueOrder = spec.labelAbove});
        group->setObjectName(QString::fromLatin1(spec.name));
        values[QString::fromLatin1(spec.name)] = group;
        labels.emplace_back(group, spec.label);
        return group;
    }
    // Writes the labels only. This includes the presets' plain labels, which refreshPresets()
    // replaces by those that go with their values, so a refresh has to follow.
    void relabel()
    {
        for (const auto &[group, label] : labels) {
            AppListItemDescription description = group->description();
            description.label = label();
            group->setDescription(description);
        }
        // Their rows share the width anew by what the labels need.
        for (const auto &[name, plate] : plates)
            plate->updateGeometry();
    }
    // Makes a value inside a plate and registers both under the same name, so that the text is
    // reached through the values and the background, badge and geometry through the plates.
    DeviceInfoPlate *plate(const PlateSpec &spec)
    {
        auto *box = new DeviceInfoPlate(value(spec));
        plates[QString::fromLatin1(spec.name)] = box;
        return box;
    }
    // Writes value, units and colour together and leaves the label and sizes alone. An omitted
    // colour clears the earlier one, so a fan that recovers loses its error colour. An unknown
    // name throws from at().
    void set(const char *name, std::optional<QString> value, std::optional<QString> units = std::nullopt,
             std::optional<QColor> color = std::nullopt)
    {
        AppValueGroup *group = values.at(QString::fromLatin1(name));
        AppListItemDescription description = group->description();
        // The placeholder text counts as no value, which also drops the units: "--" with "%" shows
        // no lone percent sign.
        if (value && *value == QStringLiteral("--"))
            value.reset();
        description.value = value;
        description.valueUnits = value ? units : std::nullopt;
        description.valueColor = color;
        group->setDescription(description);
    }
};

namespace {

// Gives its widgets equal shares as far as their minimum widths allow. Nested rows give quarters:
// in 410 px with a spacing of 10 each half has 200, and a pair inside one half has (200 - 10) / 2
// = 95 each.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 10)
{
    auto *host = new QWidget;
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, 1);
    return host;
}

} // namespace

DeviceInfoDialog::DeviceInfoDialog(std::shared_ptr<MinerController> controller, QWidget *parent)
    : UiThemedWidget(parent), _controller(std::move(controller)), _plates(std::make_unique<Plates>())
{
    setObjectName(QStringLiteral("device-info"));
    const Miner &miner = *_controller->miner();
    // One flag decides both how the reads are set up and whether the panel has a chart.
    const bool detailed = deviceFamily(miner.type()).detailedRecords;
    // Made before the chart and the presets listener below, since both are given this object.
    _reads = std::make_unique<DeviceInfoReads>(_controller->miner(), detailed);

    // The header keeps the record as it was when the panel opened.
    auto *title = new UiText(miner_texts::fieldText(miner, MinerFieldEnum::model));
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSelector([](const UiTextStyles &styles) { return styles.bold14(); });
    _address = new UiText;
    _address->setObjectName(QStringLiteral("address"));
    // The two parts are kept apart because themeChanged() colours them differently. The second
    // stays empty for a device without a MAC, so no lone bullet is left after the address.
    _ipText = miner_texts::fieldText(miner, MinerFieldEnum::ip);
    if (miner.mac)
        _macText = QStringLiteral(" • ") + miner_texts::fieldText(miner, MinerFieldEnum::mac);
    _address->setText(_ipText + _macText);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(_address);
    auto *close = UiButton::icon(AppIcons::close, [](const UiSize &size) { return 4 * size.u2(); });
    close->setObjectName(QStringLiteral("close"));
    close->setMode(ButtonModeEnum::text);
    i18n::bind(close, &QWidget::setToolTip, QStringLiteral("common.close"));
    close->setOnPressed([this] { closeDrawer(); });
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 12, 12);
    header->addLayout(titles, 1);
    header->addWidget(close, 0, Qt::AlignTop);

    Plates &p = *_plates;
    auto *body = new QWidget;
    // Labels that need more than the panel's width are cut rather than the panel.
    body->setMinimumWidth(1);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);

    // Basics.
    auto *model = p.plate({"model", fullLabel(MinerFieldEnum::model), false, false});
    // The plate and its badge hold this closure without owning the row: once the controller is
    // gone a click does nothing. While the call runs, the locked pointer keeps the controller
    // alive.
    const auto openDashboard = [c = std::weak_ptr(_controller)] {
        if (auto row = c.lock())
            row->openMinerDashboard(QGuiApplication::queryKeyboardModifiers());
    };
    model->setBadge(new LinkBadge(openDashboard));
    model->setOnTap(openDashboard);
    column->addWidget(row({model, p.plate({"firmware", fullLabel(MinerFieldEnum::firmware), false, false})}));
    column->addWidget(row({row({p.plate({"platform", shortLabel(MinerFieldEnum::platform)}),
                                p.plate({"installType", shortLabel(MinerFieldEnum::installType)})}),
                           p.plate({"firmwareBuildName", fullLabel(MinerFieldEnum::firmwareBuildName)})}));

    // Metrics, chain states and presets.
    column->addWidget(section("device_info_dialog.metrics"));
    column->addWidget(row({p.plate({"hashrate", fullLabel(MinerFieldEnum::hashrate), false, false}),
                           row({p.plate({"chipTemp", shortLabel(MinerFieldEnum::chipTemp)}),
                                p.plate({"boardTemp", shortLabel(MinerFieldEnum::boardTemp)})})}));
    auto *chains = p.plate({"chainStatus", shortLabel(MinerFieldEnum::chainStatus)});
    p.chainLine = new UiText;
    p.chainLine->setObjectName(QStringLiteral("chain-line"));
    p.chainLine->setMaxLines(1);
    p.chainLine->setOverflow(UiTextOverflow::ellipsis);
    p.chainLine->setStyleSelector([](const UiTextStyles &styles) { return styles.value12(); });
    p.chainLine->setParent(body); // the value group takes it once the theme is there
    // Kept as one widget so that refresh() can hide power, instant hash rate and chain states
    // together.
    p.metricsRow2 = row(
        {row({p.plate({"instantHashrate", shortLabel(MinerFieldEnum::instantHashrate), true, false, true}),
              p.plate({"power", shortLabel(MinerFieldEnum::power)})}),
         chains});
    column->addWidget(p.metricsRow2);
    p.presetsRow = new QWidget;
    p.presetsLayout = new QHBoxLayout(p.presetsRow);
    p.presetsLayout->setContentsMargins(0, 0, 0, 0);
    p.presetsLayout->setSpacing(10);
    // refreshPresets() finds these plates by enumName(field), so each literal here has to equal
    // the name of its field; otherwise the lookup throws.
    for (const auto &[name, field] : {std::pair{"minerPreset", MinerFieldEnum::minerPreset},
                                      std::pair{"minPreset", MinerFieldEnum::minPreset},
                                      std::pair{"topPreset", MinerFieldEnum::topPreset}})
        p.presetsLayout->addWidget(p.plate({name, shortLabel(field)}), 1);
    column->addWidget(p.presetsRow);

    if (detailed) {
        _chart = new DeviceInfoDialogChart(*_reads);
        column->addWidget(_chart);
    }

    // Pools.
    column->addWidget(section("device_info_dialog.pools"));
    auto *poolsHost = new QWidget;
    auto *pools = new QVBoxLayout(poolsHost);
    pools->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<MinerFieldEnum, MinerFieldEnum>, 3> poolFields{
        {{MinerFieldEnum::pool1url, MinerFieldEnum::pool1worker},
         {MinerFieldEnum::pool2url, MinerFieldEnum::pool2worker},
         {MinerFieldEnum::pool3url, MinerFieldEnum::pool3worker}}};
    // These values are registered under the enum's own names, which is how refresh() addresses
    // them in its loop over the pool fields.
    for (size_t i = 0; i < poolFields.size(); ++i) {
        const auto [url, worker] = poolFields[i];
        // Inside one plate: the values without boxes of their own.
        pools->addWidget(
            row({p.value({enumName(url), fullLabel(url)}), p.value({enumName(worker), fullLabel(worker)})}));
        // Rules go between the pools only: three pools get two.
        if (i + 1 < poolFields.size())
            pools->addWidget(UiDivider::horizontal(0));
    }
    column->addWidget(new DeviceInfoPlate(poolsHost));

    // Fans.
    column->addWidget(section("device_info_dialog.fans"));
    column->addWidget(row({p.plate({"fansMode", textLabel("device_info_dialog.fans_mode")}),
                           row({p.plate({"fan1", textLabel("device_info_dialog.fan_nr", {"1"})}),
                                p.plate({"fan2", textLabel("device_info_dialog.fan_nr", {"2"})})})}));
    column->addWidget(row({p.plate({"fansSpeed", textLabel("device_info_dialog.fans_speed")}),
                           row({p.plate({"fan3", textLabel("device_info_dialog.fan_nr", {"3"})}),
                                p.plate({"fan4", textLabel("device_info_dialog.fan_nr", {"4"})})})}));

    // Hosting fee.
    p.feeSection = new QWidget;
    // The whole section, its title included, sits in one widget, so a device without a hosting fee
    // hides it in one step.
    auto *fee = new QVBoxLayout(p.feeSection);
    fee->setContentsMargins(0, 0, 0, 0);
    fee->setSpacing(10);
    fee->addWidget(section("device_info_dialog.hotel_fee"));
    fee->addWidget(row({p.plate({"hotelFeeEnabled", fullLabel(MinerFieldEnum::hotelFeeEnabled)}),
                        p.plate({"hotelFeePercent", fullLabel(MinerFieldEnum::hotelFeePercent)})}));
    fee->addWidget(row({p.plate({"hotelFeeUrl", fullLabel(MinerFieldEnum::hotelFeeUrl)}),
                        p.plate({"hotelFeeWorker", fullLabel(MinerFieldEnum::hotelFeeWorker)})}));
    column->addWidget(p.feeSection);
    column->addStretch(1);

    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The wheel scrolls it and Tab reaches the controls it holds; a stop of its own would show nothing.
    _scroll->setFocusPolicy(Qt::NoFocus);
    // The drawer's surface shows through.
    _scroll->viewport()->setAutoFillBackground(false);
    // The body waits here without a place in the panel until the first theme arrives; a set
    // pointer means that it has still to be handed over.
    _body = body;
    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(header);
    panel->addWidget(UiDivider::horizontal(0));
    panel->addWidget(_scroll, 1);

    // A new presets read touches only the preset plates; the other values do not depend on it.
    _presets = _reads->presets().listen([this](const device_info::Presets &) { refreshPresets(); });
    connect(_controller.get(), &AppChangeNotifier::changed, this, &DeviceInfoDialog::refresh);
    // A row that goes with its device leaves nothing to show.
    _model = _controller->modelSubject().listen([](const auto &) {}, [this] { closeDrawer(); });
    // Labels and values (some of them words) are read again in the new language.
    i18n::follow(this, [this] {
        // The order matters: relabel() puts the plain labels on the preset plates, and the refresh
        // after it sets the labels that match their values.
        _plates->relabel();
        refresh();
    });
}

// Defined here because the owned Plates is a complete type only in this file, and deleting it
// needs that.
DeviceInfoDialog::~DeviceInfoDialog() = default;

// Returns null for a name that was never registered, unlike set(), which throws.
AppValueGroup *DeviceInfoDialog::valueGroup(const QString &name) const
{
    const auto found = _plates->values.find(name);
    return found == _plates->values.end() ? nullptr : found->second;
}

// Runs for the first theme and for each later one. Only the first moves the body into the scroll
// area; each time the address is coloured anew and the values are written again, because their
// colours are stored as plain colours and not looked up when painting.
void DeviceInfoDialog::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The drawer is no dialog: its texts take the theme's colours here.
    app_dialog::withTextColors(this, *theme());
    // The scroll area measures its content at once, which needs the theme.
    if (_body) {
        // The scroll area becomes the owner of the body.
        _scroll->setWidget(_body);
        // The scroll area fills what it is given with the window colour; the drawer's surface
        // shows through instead.
        _body->setAutoFillBackground(false);
        _plates->values.at(QStringLiteral("chainStatus"))->setValueWidget(_plates->chainLine);
        // Marks the body as handed over, so that later theme changes skip this block.
        _body = nullptr;
    }
    const UiColorScheme &colors = theme()->colorScheme();
    _address->setTextSpan(UiTextSpan{
        .children = {{.text = _ipText, .style = UiTextStyle{.color = colors.accent().main}},
                     {.text = _macText, .style = UiTextStyle{.color = colors.text().secondary()}}}});
    refresh();
}

void DeviceInfoDialog::refresh()
{
    // A call before the first theme loses nothing, since themeChanged() ends with a refresh. A
    // disposed controller is not read any more, and the panel keeps its last values.
    if (_controller->isDisposed() || !hasTheme())
        return;
    const Miner &miner = *_controller->miner();
    Plates &p = *_plates;
    const auto text = [&](MinerFieldEnum field) { return miner_texts::fieldText(miner, field); };
    const std::optional<QColor> accent =
        hasTheme() ? std::optional(theme()->colorScheme().accent().main) : std::nullopt;

    p.set("model", text(MinerFieldEnum::model), std::nullopt, accent);
    p.set("firmware", text(MinerFieldEnum::firmware));
    p.set("platform", text(MinerFieldEnum::platform));
    p.set("installType", text(MinerFieldEnum::installType));
    p.set("firmwareBuildName", text(MinerFieldEnum::firmwareBuildName));
    p.set("hashrate", text(MinerFieldEnum::hashrate), std::nullopt, accent);
    p.set("chipTemp", text(MinerFieldEnum::chipTemp), temperatureUnits);
    p.set("boardTemp", text(MinerFieldEnum::boardTemp), temperatureUnits);
    p.set("instantHashrate", text(MinerFieldEnum::instantHashrate));
    p.set("power", text(MinerFieldEnum::power), wattUnits);

    const bool chains = miner.chainState && !miner.chainState->empty();
    // The row stays while either power or a chain state is known. The instant hash rate alone does
    // not keep it visible.
    p.metricsRow2->setVisible(text(MinerFieldEnum::power) != QStringLiteral("--") || chains);
    UiTextSpan chainSpan;
    if (chains && hasTheme())
        for (const auto &piece : device_info::chainPieces(*miner.chainState))
            chainSpan.children.push_back(
                {.text = piece.text,
                 .style = UiTextStyle{.color = miner_texts::chainStateColor(*theme(), piece.state)}});
    // Text, span and tooltip are all written on each refresh, so a device that stops reporting
    // chain states falls back to "--" with no coloured pieces or tooltip left from before.
    p.chainLine->setText(chains ? chainSpan.toPlainText() : QStringLiteral("--"));
    p.chainLine->setTextSpan(chains ? std::optional(chainSpan) : std::nullopt);
    p.chainLine->setToolTip(chainSpan.toPlainText());

    for (const MinerFieldEnum field :
         {MinerFieldEnum::pool1url, MinerFieldEnum::pool1worker, MinerFieldEnum::pool2url,
          MinerFieldEnum::pool2worker, MinerFieldEnum::pool3url, MinerFieldEnum::pool3worker})
        p.set(enumName(field), text(field));

    const auto &cooling = miner.cooling;
    // The cooling data and each of its parts may be absent; every missing piece leaves its plate
    // without a value.
    p.set("fansMode",
          cooling && cooling->coolingMode ? std::optional(trCoolingMode(*cooling->coolingMode))
                                          : std::nullopt,
          std::nullopt, accent);
    p.set("fansSpeed",
          cooling && cooling->duty ? std::optional(QString::number(*cooling->duty)) : std::nullopt,
          QStringLiteral("%"));
    // Fans are counted from 0 in the data and from 1 in the names: i = 0 fills "fan1" and i = 3
    // fills "fan4".
    for (int i = 0; i < 4; ++i) {
        const auto fan = device_info::fanValue(cooling, i);
        const QByteArray name = "fan" + QByteArray::number(i + 1);
        const std::optional<QColor> error =
            fan.fault && hasTheme() ? std::optional(theme()->colorScheme().error().main) : std::nullopt;
        p.set(name.constData(), fan.text, std::nullopt, error);
        // Passing no colour when there is no fault takes the error tint off again after a fan has
        // recovered.
        p.plates.at(QString::fromLatin1(name))
            ->setBackground(fan.fault && hasTheme() ? std::optional(theme()->colorScheme().error().tint10)
                                                    : std::nullopt);
    }

    p.feeSection->setVisible(miner.hotelFee.has_value());
    if (miner.hotelFee) {
        QString enabled = text(MinerFieldEnum::hotelFeeEnabled);
        // Indexing the first character needs a text that is not empty. The placeholder "--" has no
        // upper case and passes unchanged, so set() still recognises it.
        if (!enabled.isEmpty())
            enabled[0] = enabled[0].toUpper();
        p.set("hotelFeeEnabled", enabled, std::nullopt, accent);
        p.set("hotelFeePercent", text(MinerFieldEnum::hotelFeePercent), QStringLiteral("%"));
        p.set("hotelFeeUrl", text(MinerFieldEnum::hotelFeeUrl));
        p.set("hotelFeeWorker", text(MinerFieldEnum::hotelFeeWorker));
    }
    // The preset plates show fields of the device as well, so they follow its changes and not only
    // new preset reads.
    refreshPresets();
}

// Fills the preset plates from the device and the latest presets read. It runs from refresh() and
// from the presets listener, so it repeats the checks for a disposed controller and a missing
// theme.
void DeviceInfoDialog::refreshPresets()
{
    if (_controller->isDisposed() || !hasTheme())
        return;
    const Miner &miner = *_controller->miner();
    Plates &p = *_plates;
    const auto fields = device_info::presetFields(miner);
    p.presetsRow->setVisible(!fields.empty());
    // Badges are asked for only when one or two presets are shown; with all three the plates go
    // without.
    const bool badges = fields.size() < 3;
    const std::optional<QColor> accent =
        hasTheme() ? std::optional(theme()->colorScheme().accent().main) : std::nullopt;
    for (const MinerFieldEnum field :
         {MinerFieldEnum::minerPreset, MinerFieldEnum::minPreset, MinerFieldEnum::topPreset}) {
        const QString name = QString::fromLatin1(enumName(field));
        DeviceInfoPlate *box = p.plates.at(name);
        const bool shown = std::ranges::find(fields, field) != fields.end();
        // A hidden plate keeps its old content, which is written anew before it matters, as each
        // pass fills the plates it shows.
        box->setVisible(shown);
        if (!shown)
            continue;
        const auto plate = device_info::presetPlate(miner, field, _reads->presets().value(), badges);
        AppValueGroup *group = p.values.at(name);
        AppListItemDescription description = group->description();
        // The label comes with the value here, in place of the one given when the plate was made.
        description.label = plate.label;
        description.value = plate.value == QStringLiteral("--") ? std::nullopt : std::optional(plate.value);
        description.valueUnits.reset();
        description.fitValue = plate.fromPreset;
        group->setDescription(description);
        box->updateGeometry(); // its label's room
        if (plate.badge) {
            // A new badge is made on each pass; setBadge() deletes the one before it, so they do
            // not pile up.
            auto *badge = new UiText(*plate.badge);
            badge->setObjectName(QStringLiteral("badge"));
            badge->setStyleSelector([](const UiTextStyles &styles) { return styles.bold12(); });
            if (accent)
                badge->setColor(*accent);
            box->setBadge(badge);
        } else {
            // Clears a badge left by an earlier pass when the preset no longer has one.
            box->setBadge(nullptr);
        }
    }
}

// Reached from the close button and from the end of the row's model, so both ways out close the
// panel alike.
void DeviceInfoDialog::closeDrawer()
{
    // The drawer forgets the device once it has closed.
    AppScreenEndDrawer::closeAround(this);
}
