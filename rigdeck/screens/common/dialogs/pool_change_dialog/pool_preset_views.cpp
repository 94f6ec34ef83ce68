#include "screens/common/dialogs/pool_change_dialog/pool_preset_views.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/preset_controller.h"
#include "screens/common/widgets/late_scroll_area.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/icon/ui_icon.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pool_preset_views {

namespace {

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

QWidget *poolDescription(const std::optional<PoolChange> &entry, bool hovered, const UiTheme &theme)
{
    const UiColorScheme &scheme = theme.colorScheme();
    const QColor labels = hovered ? scheme.accent().main : scheme.text().secondary();
    const QColor values = hovered ? scheme.text().primary() : scheme.text().secondary().lighter(110);
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(UiDivider::vertical(3 * theme.size().u2(), std::nullopt, theme.size().u2()));
    if (!entry || (!entry->url && !entry->worker)) {
        row->addWidget(smallText(QStringLiteral("--"), values), 1);
        return box;
    }
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    const QString dash = QStringLiteral("--");
    grid->addWidget(smallText(i18n::tr(QStringLiteral("miners_list.pool_nr"),
                                       {{QStringLiteral("nr"), QString::number(entry->poolIndex + 1)}}),
                              labels, Qt::AlignRight),
                    0, 0);
    grid->addWidget(smallText(entry->url.value_or(dash), values), 0, 1);
    grid->addWidget(smallText(i18n::tr(QStringLiteral("miners_list.pool_worker")), labels, Qt::AlignRight), 1,
                    0);
    grid->addWidget(smallText(entry->worker.value_or(dash), values), 1, 1);
    grid->setColumnStretch(1, 1);
    row->addLayout(grid, 1);
    return box;
}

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
    if (preset.description && !preset.description->isEmpty())
        names->addWidget(smallText(*preset.description, theme.colorScheme().text().secondary()));
    row->addLayout(names, 1);
    row->addWidget(poolPresetRepresentation(preset, hovered, theme), 3);
    return content;
}

} // namespace

QWidget *poolPresetRepresentation(const PoolPreset &preset, bool hovered, const UiTheme &theme)
{
    auto *pools = new QWidget;
    pools->setObjectName(QStringLiteral("pool-preset-representation"));
    auto *row = new QHBoxLayout(pools);
    row->setContentsMargins(0, 0, 0, 0);
    for (std::size_t index = 0; index < 3; ++index) {
        const std::optional<PoolChange> entry =
            index < preset.data.size() ? preset.data[index] : std::nullopt;
        row->addWidget(poolDescription(entry, hovered, theme), 1);
    }
    return pools;
}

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

QWidget *poolsPresetsMenu(PresetController<PoolPreset> &presets,
                          const PopoverMenuContentBuilderParams &params, const UiThemePtr &theme,
                          std::function<void(const PoolPreset &)> onEdit)
{
    const double u2 = theme->size().u2();
    constexpr double rowUnits = 11;
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("pool-presets-menu"));
    menu->setFixedWidth(params.buttonSize.width());
    auto *outer = new QVBoxLayout(menu);
    outer->setContentsMargins(0, 0, 0, 0);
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
        row->setChild(presetRowContent(preset, false, *theme));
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
            const int side = int(6 * theme.size().u2());
            edit->setFixedSize(side, side);
            edit->setVisible(hovered);
            QObject::connect(edit, &UiInputIconButton::clicked, edit, [preset, onEdit, close] {
                close();
                onEdit(preset);
            });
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
    scroll->setMaximumHeight(int(46 * u2));
    // Measured from the rows' fixed height: the menu is not in a window yet.
    scroll->setMinimumHeight(int(std::min(double(presets.presets().size()) * rowUnits, 46.0) * u2));
    outer->addWidget(scroll);
    return menu;
}

} // namespace pool_preset_views
