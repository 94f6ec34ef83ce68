#pragma once

#include "screens/common/controllers/preset_controller.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// Names and describes a preset and stores it through its presets' controller: an existing
// preset renamed, redescribed or deleted; else the current state saved as a new preset or
// over the loaded one (the update card). A name another stored preset has is replaced only
// once the user agrees.
namespace edit_preset_dialog {

// What the dialog needs of a presets' controller, whatever the kind of preset.
struct Editor {
    UiInputController *name;
    UiInputController *description;
    StreamSubject<bool> *saveAsNew;
    AppChangeNotifier *notifier;
    // The loaded preset's name when the dialog opens, none without one.
    std::optional<QString> selectedName;
    bool existing;
    std::function<bool()> nameTaken;
    // False when nothing was stored (the user was told why).
    std::function<bool()> save;
    std::function<void()> remove;
};

QCoro::Task<void> showEditor(QWidget *context, Editor editor);

// Completes once the dialog has gone and what it chose is stored.
template <typename P>
QCoro::Task<void> show(QWidget *context, PresetController<P> &presets,
                       std::optional<P> existing = std::nullopt)
{
    const std::optional<P> shown = existing ? existing : presets.selected();
    presets.nameInput().controller()->setText(shown ? shown->name : QString());
    presets.nameInput().setError(std::nullopt);
    presets.descriptionInput().controller()->setText(shown ? shown->description.value_or(QString())
                                                           : QString());
    presets.saveAsNew().add(existing.has_value());
    const QPointer<PresetController<P>> controller(&presets);
    Editor editor{
        .name = &presets.nameInput(),
        .description = &presets.descriptionInput(),
        .saveAsNew = &presets.saveAsNew(),
        .notifier = &presets,
        .selectedName = presets.selected() ? std::optional(presets.selected()->name) : std::nullopt,
        .existing = existing.has_value(),
        .nameTaken = [controller,
                      existing] { return controller && controller->nameTakenByAnother(existing); },
        .save = [controller, existing] { return controller && controller->saveOrUpdate(existing); },
        .remove =
            [controller, existing] {
                if (controller)
                    controller->deletePreset(existing);
            },
    };
    co_await showEditor(context, std::move(editor));
}

} // namespace edit_preset_dialog
