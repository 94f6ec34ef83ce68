/*
 * Runs the preset dialog as a coroutine: content() builds the cards and inputs, footer() the
 * buttons, and showEditor() waits for the outcome, then saves or deletes through the callbacks in
 * Editor. The choice between updating and saving anew travels through editor.saveAsNew: the cards
 * push into it, and one listener marks the cards and locks or unlocks the inputs. Nothing is
 * stored while the dialog is open, since the buttons only close it with an outcome, after a
 * confirmation where one is needed.
 */
#include "screens/common/dialogs/edit_preset_dialog/edit_preset_dialog.h"

#include "app_infrastructure/localization/translator.h"
#include "models/notification_service/app_notification.h"
#include "models/notification_service/notification_service.h"
#include "screens/common/app_icons.h"
#include "screens/common/dialogs/app_dialog.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/app_choice_card.h"
#include "services/presets_service/presets_service.h"
#include "ui_components/divider/ui_divider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/radio_button/ui_radio_button.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace edit_preset_dialog {

namespace {

// What the dialog closes with. Cancelling has no value of its own: it closes with nullopt, and
// showEditor() then does nothing.
enum class Outcome { save, remove };
using Close = UiDialogCloseOf<Outcome>;

QString tr(const char *key)
{
    return i18n::tr(QString::fromLatin1(key));
}

// One of the two cards that choose between updating the loaded preset and saving a new one:
// a radio mark, a title and a description.
class ChoiceCard : public AppChoiceCard {
public:
    ChoiceCard(const QString &name, const QString &title, const QString &description,
               std::function<void()> onTap)
        : AppChoiceCard(std::move(onTap)), _mark(new UiRadioButton)
    {
        setObjectName(name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(_mark, 0, Qt::AlignTop);
        // This column belongs to no widget yet; its texts become children of the card when
        // addLayout() puts it into the row.
        auto *texts = new QVBoxLayout;
        auto *titleText = new UiText(title);
        titleText->setStyleSelector([](const UiTextStyles &s) { return s.subtitle().small; });
        texts->addWidget(titleText);
        auto *descriptionText = new UiText(description);
        descriptionText->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
        descriptionText->setMaxLines(2);
        texts->addWidget(descriptionText);
        row->addLayout(texts, 1);
    }

    // Called by the listener in content(), not by the tap, so both cards change together from the
    // one stored choice.
    void choose(bool chosen)
    {
        _mark->setSelected(chosen);
        setChosen(chosen);
    }

private:
    UiRadioButton *_mark;
};

// Takes its arguments by value, because the coroutine goes on after the button's handler has
// returned. A name that is not taken closes the dialog without a question.
QCoro::Task<void> saveAfterAsking(Editor editor, Close close)
{
    if (editor.nameTaken()) {
        auto asking = showConfirmationDialog({.message = tr("edit_preset_dialog.override_prompt_message"),
                                              .title = tr("edit_preset_dialog.override_prompt_title"),
                                              .icon = AppIcons::warning});
        // Anything but a clear yes returns here with the editor still open, so the user can pick
        // another name.
        if (co_await std::move(asking) != true)
            co_return;
    }
    close(Outcome::save);
}

QCoro::Task<void> removeAfterAsking(Close close)
{
    auto asking = showConfirmationDialog({.message = tr("edit_preset_dialog.delete_prompt_message"),
                                          .title = tr("edit_preset_dialog.delete_prompt_title"),
                                          .icon = AppIcons::remove,
                                          .primaryButtonType = ButtonTypeEnum::danger,
                                          .ctrlConfirms = false});
    // Agreeing only closes the dialog; the preset itself is deleted by showEditor() afterwards.
    if (co_await std::move(asking) == true)
        close(Outcome::remove);
}

QWidget *content(const Editor &editor)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *name = new UiInput({.controller = editor.name,
                              .label = tr("edit_preset_dialog.name_label"),
                              .placeholder = tr("edit_preset_dialog.name_placeholder")});
    name->setObjectName(QStringLiteral("preset-name"));
    auto *description = new UiInput({.controller = editor.description,
                                     .label = tr("edit_preset_dialog.description_label"),
                                     .placeholder = tr("edit_preset_dialog.description_placeholder")});
    description->setObjectName(QStringLiteral("preset-description"));
    // The cards appear only when the current state is being saved while a preset is loaded.
    // Editing an existing preset, or saving with none loaded, leaves nothing to choose.
    const bool cards = !editor.existing && editor.selectedName;
    ChoiceCard *update = nullptr;
    ChoiceCard *saveNew = nullptr;
    if (cards) {
        // Copied out because the cards' handlers outlive this call, while `editor` is only a
        // reference.
        StreamSubject<bool> *saveAsNew = editor.saveAsNew;
        auto *choices = new QHBoxLayout;
        update = new ChoiceCard(QStringLiteral("update-card"), tr("edit_preset_dialog.update_selector"),
                                *editor.selectedName, [saveAsNew] { saveAsNew->add(false); });
        // A new preset needs its name first.
        saveNew = new ChoiceCard(QStringLiteral("save-card"), tr("edit_preset_dialog.save_selector"),
                                 tr("edit_preset_dialog.save_selector_description"), [saveAsNew, name] {
                                     // The choice goes before the focus: the name is disabled
                                     // while the update card is chosen, and a disabled input does
                                     // not take the keyboard.
                                     saveAsNew->add(true);
                                     name->lineEdit()->setFocus();
                                 });
        choices->addWidget(update, 1);
        choices->addWidget(saveNew, 1);
        column->addLayout(choices);
        column->addWidget(UiDivider::horizontal(std::nullopt));
    }
    column->addWidget(name);
    column->addWidget(description);
    // The cards and the inputs follow the choice in place.
    const bool hasSelection = editor.selectedName.has_value();
    auto subscription = std::make_shared<Subscription>();
    *subscription = editor.saveAsNew->listen([=](bool asNew) {
        // With a preset loaded, false locks the inputs, as an update keeps its name and
        // description. With none loaded show() also starts from false, yet the inputs must stay
        // open to name the new preset.
        const bool editable = asNew || !hasSelection;
        name->setEnabled(editable);
        description->setEnabled(editable);
        // Both cards are made together, so one check covers the two.
        if (update) {
            update->choose(!asNew);
            saveNew->choose(asNew);
        }
    });
    // The subject belongs to the presets' controller and can outlive this widget. Left
    // uncancelled, a later choice would reach deleted inputs and cards.
    QObject::connect(content, &QObject::destroyed, [subscription] { subscription->cancel(); });
    return content;
}

QWidget *footer(const Editor &editor, const Close &close)
{
    auto *footer = new QWidget;
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    // An existing preset offers deletion where the other case offers cancel. The task of
    // removeAfterAsking() is dropped on purpose: a QCoro task starts at once and runs on with its
    // own copy of `close`.
    UiButton *first = editor.existing ? appButton({.label = tr("common.delete"),
                                                   .icon = AppIcons::remove,
                                                   .type = ButtonTypeEnum::danger,
                                                   .mode = ButtonModeEnum::plain,
                                                   .onPressed = [close] { removeAfterAsking(close); }})
                                      : appButton({.label = tr("common.cancel"),
                                                   .type = ButtonTypeEnum::info,
                                                   .mode = ButtonModeEnum::plain,
                                                   .onPressed = [close] { close(std::nullopt); }});
    first->setObjectName(editor.existing ? QStringLiteral("delete") : QStringLiteral("cancel"));
    row->addWidget(first);
    auto *save = appButton({.label = tr(editor.existing ? "common.save" : "edit_preset_dialog.create_preset"),
                            .icon = AppIcons::save,
                            .type = ButtonTypeEnum::primary,
                            .onPressed = [editor, close] { saveAfterAsking(editor, close); }});
    save->setObjectName(QStringLiteral("save"));
    row->addWidget(save, 1);
    UiInputController *name = editor.name;
    // Only an empty name blocks saving; a name already taken is dealt with by the prompt after the
    // press.
    const auto refresh = [save, name] { save->setEnabled(!name->text().isEmpty()); };
    // Run once by hand, since the signals below report only later changes. Both connections use
    // the button as context and end with it.
    refresh();
    QObject::connect(name->controller(), &UiTextEditingController::textChanged, save, refresh);
    QObject::connect(editor.notifier, &AppChangeNotifier::changed, save, refresh);
    return footer;
}

} // namespace

// `editor` is taken by value and copied into both builders, so its callbacks are still there after
// the wait, when the dialog has closed.
QCoro::Task<void> showEditor(QWidget *context, Editor editor)
{
    if (!context)
        context = app_dialog::defaultContext();
    auto dialog = showAppDialog<Outcome>(
        [editor](const Close &) { return content(editor); },
        // The name takes the keyboard once the dialog has come in, unless the update card holds it.
        {.defaultControl = QStringLiteral("preset-name"),
         .title = tr(editor.existing ? "edit_preset_dialog.edit_title" : "edit_preset_dialog.save_title"),
         .titleIcon = AppIcons::presets,
         .width = 82 * UiTheme::of(context)->size().u2()},
        [editor](const Close &close) { return footer(editor, close); }, context);
    const std::optional<Outcome> outcome = co_await std::move(dialog);
    if (outcome == Outcome::save) {
        // A refused save ends here, before any write or success message.
        if (!editor.save())
            co_return;
        // What the notification calls saved is on disk before it shows.
        auto writing = PresetsService::writeNow();
        // The success message depends on the result of the write, not just on its end.
        if (co_await std::move(writing))
            NotificationService::instance().add(
                std::make_shared<SuccessNotification>(QStringLiteral("edit_preset_dialog.saved")));
    } else if (outcome == Outcome::remove) {
        // Reached only after the prompt in removeAfterAsking() was accepted, the one place that
        // closes with this outcome.
        editor.remove();
    }
}

} // namespace edit_preset_dialog
