/*
 * Builds pieces for task dialogs: a count tag, a cancel-and-save footer and a size fitted to the
 * window. Nothing is kept between calls, and the widgets come back without a parent, so the caller
 * has to place them.
 */
#include "screens/common/dialogs/task_dialog_parts.h"

#include "app_infrastructure/app_controller.h"
#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "ui_components/tag/ui_tag.h"

#include <QHBoxLayout>

namespace task_dialog_parts {

UiTag *selectedCount(int count)
{
    auto *tag = new UiTag(i18n::plural(QStringLiteral("miners_list.action_control.selected"), count));
    tag->setType(TagTypeEnum::primary);
    tag->setSize(TagSizeEnum::small);
    return tag;
}

QWidget *footer(const std::function<void()> &cancel, AppButtonSpec save, const AppChangeNotifier *notifier,
                std::function<bool()> enabled)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto *cancelButton = appButton(
        {.label = i18n::tr(QStringLiteral("common.cancel")), .icon = AppIcons::close, .onPressed = cancel});
    cancelButton->setObjectName(QStringLiteral("cancel"));
    row->addWidget(cancelButton);
    // `save` is a copy: its type is overridden whatever the caller set, while an icon the caller
    // chose is kept.
    save.type = ButtonTypeEnum::primary;
    if (!save.icon)
        save.icon = AppIcons::checkLine;
    auto *saveButton = appButton(save);
    saveButton->setObjectName(QStringLiteral("save"));
    row->addWidget(saveButton, 1);
    // The first call sets the state at once, as `changed` reports only what comes later. A caller
    // that passes `enabled` must pass a notifier too, since its default is null. With saveButton
    // as context, the connection ends with the button.
    if (enabled) {
        saveButton->setEnabled(enabled());
        QObject::connect(notifier, &AppChangeNotifier::changed, saveButton,
                         [saveButton, enabled] { saveButton->setEnabled(enabled()); });
    }
    return footer;
}

QSizeF fittedSize(QWidget *context, double widthUnits, double heightUnits)
{
    // With a u2 of 8, 60 by 40 units ask for 480 by 320.
    const double u2 = UiTheme::of(context)->size().u2();
    return app_dialog::getDialogSize(u2, context->window()->size(),
                                     QSizeF(widthUnits * u2, heightUnits * u2));
}

} // namespace task_dialog_parts
