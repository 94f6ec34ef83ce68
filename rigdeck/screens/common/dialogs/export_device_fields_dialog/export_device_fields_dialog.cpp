/*
 * Lets the user pick and order the columns of an export and then exports the device list. The
 * rows, the header buttons and the footer all work on the one configuration that exportColumns()
 * returns, and none keeps a copy of it. Its changed signal resizes and repaints the rows and
 * switches the export button. Edits therefore count at once, and cancelling closes the dialog
 * without undoing them.
 */
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields_dialog.h"

#include "app_dto/ui_dialog_constants/ui_dialog_constants.h"
#include "app_extensions/enum_translations.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/miners_list_link.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/dialogs/export_device_fields_dialog/export_device_fields.h"
#include "screens/common/widgets/app_button.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/tag/ui_tag.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Looked up on each call and returned by reference, so edits land in the live configuration.
DeviceColumnsConfiguration &exportColumns()
{
    return UiDialogConstants::currentOrDefaults().columnsConfiguration().exportConfiguration();
}

// The columns as rows: the field's icon box (which drags the row), its name and a checkbox.
// A click elsewhere on a row flips the column's visibility.
class ExportFieldRows : public QWidget {
public:
    explicit ExportFieldRows(UiThemePtr theme) : _theme(std::move(theme))
    {
        // Without tracking, Qt reports moves only while a button is held, and the hover colours
        // and cursor would not follow the pointer.
        setMouseTracking(true);
        // The height depends on the number of columns, so a change needs a new layout and not just
        // a repaint.
        connect(&exportColumns(), &AppChangeNotifier::changed, this, [this] { relayout(); });
        relayout();
    }

    // Painting, hit tests and drop places all use this one height, which keeps them in step.
    double rowHeight() const { return 9 * _theme->size().u2(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto &scheme = _theme->colorScheme();
        const double u1 = _theme->size().u1();
        const double u2 = _theme->size().u2();
        const ColumnList &items = exportColumns().model();
        for (int index = 0; index < int(items.size()); ++index) {
            const ColumnConfigurationItem &item = items[size_t(index)];
            const QRectF row = rowRect(index);
            const auto &set = item.isVisible ? scheme.accent() : scheme.neutral();
            QPainterPath box;
            box.addRoundedRect(row, 2 * u1, 2 * u1);
            painter.fillPath(box, set.tint10);
            painter.setPen(QPen(index == _hovered ? set.tint50 : set.tint30, 1));
            painter.drawPath(box);
            QFont icons(QStringLiteral("remixicon"));
            icons.setPixelSize(int(4 * u2));
            painter.setFont(icons);
            painter.setPen(set.main);
            // The hovered row shows the drag handle in place of its usual icon.
            painter.drawText(handleRect(index), Qt::AlignCenter,
                             uiIconText(index == _hovered ? AppIcons::dragHandle : AppIcons::range));
            painter.setFont(_theme->textStyles().body().medium.font(_theme->size().scale()));
            painter.setPen(scheme.text().regular());
            // The icon box ends 8 * u2 from the left and the checkbox starts 6 * u2 from the
            // right, so an inset of 10 * u2 keeps the name clear of both.
            painter.drawText(row.adjusted(10 * u2, 0, -10 * u2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             trMinerField(item.column));
            const QRectF check = checkRect(index);
            QPainterPath mark;
            mark.addRoundedRect(check, u1, u1);
            if (item.isVisible) {
                painter.fillPath(mark, scheme.accent().main);
                painter.setFont(icons);
                painter.setPen(scheme.colorWhite());
                painter.drawText(check, Qt::AlignCenter, uiIconText(AppIcons::check));
            } else {
                painter.setPen(QPen(scheme.lines().line3, 1));
                painter.drawPath(mark);
            }
        }
        // Painted after the rows to lie on top of them. The line is 2 high and starts 1 above the
        // boundary, so it straddles the gap where the row would land.
        if (_drag) {
            painter.fillRect(QRectF(0, dropIndex(_drag->y) * rowHeight() - 1, width(), 2),
                             scheme.accent().main);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        const int index = rowAt(event->position().y());
        // Only a press on the icon box starts a drag; any other press waits for the release, which
        // flips the checkbox.
        if (index >= 0 && handleRect(index).contains(event->position()))
            _drag = Drag{index, event->position().y()};
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const int hovered = rowAt(event->position().y());
        setCursor(hovered >= 0 && handleRect(hovered).contains(event->position()) ? Qt::SizeVerCursor
                                                                                  : Qt::PointingHandCursor);
        if (_drag)
            _drag->y = event->position().y();
        // A drag repaints on every move, even within one row, because the drop line follows the
        // pointer.
        if (hovered != _hovered || _drag) {
            _hovered = hovered;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (_drag) {
            // The drag is cleared before the reorder, so a repaint that follows draws no drop
            // line. A press and release on the icon box counts as a drag too and does not flip the
            // row.
            const Drag drag = *std::exchange(_drag, std::nullopt);
            exportColumns().onReorder(drag.row, dropIndex(event->position().y()));
            return;
        }
        const int index = rowAt(event->position().y());
        if (index < 0)
            return;
        // Copied, because the call below changes the list the item comes from.
        const ColumnConfigurationItem item = exportColumns().model()[size_t(index)];
        exportColumns().setFieldVisibility(item.column, !item.isVisible);
    }

    void leaveEvent(QEvent *) override
    {
        _hovered = -1;
        update();
    }

private:
    // The row picked up and the pointer's latest height in the widget. The columns keep their
    // order until the release.
    struct Drag {
        int row;
        double y;
    };

    void relayout()
    {
        // Rounded up so the last row is not cut: 7 rows of 35.5 need 248.5 and get 249. The fixed
        // height is also what makes the surrounding area scroll.
        setFixedHeight(int(std::ceil(rowHeight() * double(exportColumns().model().size()))));
        update();
    }
    QRectF rowRect(int index) const
    {
        const double u1 = _theme->size().u1();
        // The inset leaves a gap of 2 * u1 between neighbours. rowAt() ignores it, so a click in
        // the gap still hits a row.
        return QRectF(0, index * rowHeight(), width(), rowHeight()).adjusted(0, u1, 0, -u1);
    }
    // Serves both the drawing and the hit test, so the area that can be grabbed is the one the
    // icon is centred in.
    QRectF handleRect(int index) const
    {
        const QRectF row = rowRect(index);
        const double u2 = _theme->size().u2();
        return QRectF(row.left() + 2 * u2, row.center().y() - 3 * u2, 6 * u2, 6 * u2);
    }
    QRectF checkRect(int index) const
    {
        const QRectF row = rowRect(index);
        const double u2 = _theme->size().u2();
        return QRectF(row.right() - 6 * u2, row.center().y() - 2 * u2, 4 * u2, 4 * u2);
    }
    int rowAt(double y) const
    {
        // floor() matters above the first row: with rows of 36, y = -5 gives -1 and is refused,
        // where a plain cast would give 0.
        const int index = int(std::floor(y / rowHeight()));
        return index >= 0 && index < int(exportColumns().model().size()) ? index : -1;
    }
    // As drag-and-drop reports it: the place before which the row lands, counted with it.
    int dropIndex(double y) const
    {
        // Rounds to the nearest boundary. With 5 rows of 36, y = 50 gives 1, y = 60 gives 2, and y
        // = 500 is clamped to 5, after the last row. Released within its own row, a dragged row
        // gets its own index or the next, and both mean it stays.
        return std::clamp(int(std::round(y / rowHeight())), 0, int(exportColumns().model().size()));
    }

    UiThemePtr _theme;
    // -1 while the pointer is over no row, as rowAt() reports it.
    int _hovered = -1;
    std::optional<Drag> _drag;
};

QWidget *exportFieldsView(const UiThemePtr &theme)
{
    const double u2 = theme->size().u2();
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(int(6 * u2), int(2 * u2), int(6 * u2), 0);
    auto *header = new QHBoxLayout;
    header->addWidget(
        appButton({.label = i18n::tr(QStringLiteral("network_groups.dialogs.export_devices.select_all")),
                   .icon = AppIcons::checkLine,
                   .type = ButtonTypeEnum::info,
                   .mode = ButtonModeEnum::plain,
                   .size = ButtonSizeEnum::medium,
                   .onPressed = [] { export_device_fields::setAllVisible(exportColumns(), true); }}),
        1);
    header->addWidget(
        appButton({.label = i18n::tr(QStringLiteral("network_groups.dialogs.export_devices.deselect_all")),
                   .icon = AppIcons::close,
                   .type = ButtonTypeEnum::info,
                   .mode = ButtonModeEnum::plain,
                   .size = ButtonSizeEnum::medium,
                   .onPressed = [] { export_device_fields::setAllVisible(exportColumns(), false); }}),
        1);
    header->addWidget(UiDivider::vertical(4 * u2));
    header->addWidget(
        appButton({.label = i18n::tr(QStringLiteral("network_groups.dialogs.export_devices.reset")),
                   .type = ButtonTypeEnum::primary,
                   .mode = ButtonModeEnum::plain,
                   .size = ButtonSizeEnum::medium,
                   .onPressed = [] { exportColumns().resetToDefault(); }}));
    column->addLayout(header);
    column->addSpacing(int(2 * u2));
    column->addWidget(UiDivider::horizontal(std::nullopt));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the rows take the width of the visible area, while their fixed height still scrolls.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new ExportFieldRows(theme));
    // Must follow setWidget(), which turns the background filling of its widget on.
    scroll->widget()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    return view;
}

} // namespace

QCoro::Task<void> showExportDeviceFieldsDialog(MinersListLink &minersList, QWidget *context)
{
    if (!context)
        context = app_dialog::defaultContext();
    const UiThemePtr theme = UiTheme::of(context);
    const double u2 = theme->size().u2();
    // Counted once on opening; the tag does not follow later changes of the list.
    const int devices = minersList.visibleDeviceCount();
    auto *count = new UiTag(i18n::plural(QStringLiteral("miners_list.header.devices_count"), devices));
    // The footer keeps this plain pointer, so the list has to outlive the dialog.
    MinersListLink *list = &minersList;
    auto dialog = showAppDialog<bool>(
        [theme](const UiDialogCloseOf<bool> &) { return exportFieldsView(theme); },
        {.contentPadding = QMarginsF(),
         .height = 120 * u2,
         .title = i18n::tr(QStringLiteral("network_groups.range_export")),
         .titleIcon = AppIcons::exportIcon,
         .titleSuffix = count,
         .width = 104 * u2},
        [list](const UiDialogCloseOf<bool> &close) {
            auto *footer = new QWidget;
            auto *row = new QHBoxLayout(footer);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(appButton({.label = i18n::tr(QStringLiteral("common.cancel")),
                                      .icon = AppIcons::close,
                                      .onPressed = [close] { close(false); }}));
            auto *exporting =
                appButton({.label = i18n::tr(QStringLiteral("network_groups.dialogs.export_devices.export")),
                           .icon = AppIcons::exportIcon,
                           .type = ButtonTypeEnum::primary});
            exporting->setObjectName(QStringLiteral("export-devices"));
            // The dialog stays open while the export runs and closes once it has finished.
            exporting->setOnPressedAsync([list, close]() -> QCoro::Task<void> {
                auto exported = list->exportMinersList(exportColumns());
                co_await std::move(exported);
                close(true);
            });
            const auto follow = [exporting] {
                exporting->setEnabled(export_device_fields::canExport(exportColumns()));
            };
            // The button is the context, so the connection to the longer-lived configuration ends
            // with it. The direct call after it sets the first state, as all columns may already
            // be hidden on opening.
            QObject::connect(&exportColumns(), &AppChangeNotifier::changed, exporting, follow);
            follow();
            row->addWidget(exporting, 1);
            return footer;
        },
        context);
    // The result is not needed: the export has already run in the button's handler.
    co_await std::move(dialog);
}
