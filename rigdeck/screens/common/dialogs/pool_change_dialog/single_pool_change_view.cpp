/*
 * Builds the widget row that edits one pool slot: three inputs bound to the slot's text
 * controllers, a column with a reset or clear button, and a message line. Edited texts live in the
 * slot, while the widgets show them. The slot's changed signal runs a single refresh closure,
 * which passes through the three input wrappers and then sets buttons and message, so the row is
 * updated without being rebuilt. Previews come from a second controller that may be absent or go
 * away earlier.
 */
#include "screens/common/dialogs/pool_change_dialog/single_pool_change_view.h"

#include "app_infrastructure/localization/translator.h"
#include "screens/common/app_icons.h"
#include "screens/common/controllers/pool_change_controller.h"
#include "screens/common/widgets/app_button.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/input/ui_input_field.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Pattern = ChangePoolPatternEnum;

// Makes one menu row per pattern, with the translated name and the raw token beside it. The slot
// is held through a QPointer because the open menu may outlast it. The input is kept as a plain
// address and is touched only behind the check that the slot still lives.
QWidget *patternsMenu(SinglePoolChangeController &slot, UiInputController &input,
                      const std::vector<Pattern> &members, const PopoverMenuContentBuilderParams &params,
                      const UiThemePtr &theme)
{
    auto *menu = new QWidget;
    QVBoxLayout *column = list_menu::columnLayout(menu);
    const QPointer<SinglePoolChangeController> owner(&slot);
    for (const Pattern member : members) {
        auto *row = new UiMenuListItem(change_pool_pattern::tr(member));
        row->setObjectName(change_pool_pattern::token(member));
        auto *token = new UiText(change_pool_pattern::token(member));
        token->setColor(theme->colorScheme().accent().main);
        row->setTrailing(token);
        row->setOnTap([owner, input = &input, member, close = params.close] {
            if (owner)
                owner->insertPattern(*input, member);
            // Closing stands outside the check, so the menu also goes away when the slot is
            // already gone.
            close();
        });
        column->addWidget(row);
        // A divider follows the last pattern of a group, except at the end of the list. If the
        // second and third of three patterns both end a group, only the second gets a divider.
        if (change_pool_pattern::endsMenuGroup(member) && member != members.back())
            column->addWidget(list_menu::divider(theme));
    }
    return menu;
}

// Label, input and preview of one of the slot's texts.
class PoolChangeInputWrapper : public QWidget {
public:
    struct Options {
        UiInputController *input;
        QString label;
        // The text that refresh() compares with and the reset icon restores. It is copied when the
        // row is built.
        QString initial;
        // The placeholder menu's members; none for the password.
        std::vector<Pattern> patterns;
        std::function<UiTextSpan(const QString &)> spans;
        // Absence has two forms: an empty function means there is no preview source, and a nullopt
        // result means nothing to show at the moment. Both hide the preview line.
        std::function<std::optional<QString>()> preview;
        // When set, it wins over the colours that tell changed text from unchanged text.
        std::optional<QColor> fixedTextColor;
    };

    // The suffix is built before the field, since UiInput takes it as an option. refresh() has to
    // stay last because it dereferences _field.
    PoolChangeInputWrapper(SinglePoolChangeController &slot, Options options)
        : _options(std::move(options)), _theme(slot.theme()), _label(new UiText), _preview(new UiText)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        _label->setStyleSelector([](const UiTextStyles &s) { return s.inputLabel().regular; });
        column->addWidget(_label);
        QWidget *suffix = nullptr;
        // An input without patterns gets no suffix at all, and _reset stays null.
        if (!_options.patterns.empty()) {
            suffix = new QWidget;
            auto *icons = new QHBoxLayout(suffix);
            icons->setContentsMargins(0, 0, 0, 0);
            icons->setSpacing(2);
            _reset = new UiInputIconButton(
                AppIcons::reset, [](const UiSize &s) { return 3.2 * s.u2(); },
                [](const UiColorScheme &s) { return s.accent().main; });
            _reset->setTheme(_theme);
            _reset->setObjectName(QStringLiteral("reset-input"));
            QObject::connect(_reset, &UiInputIconButton::clicked, this, [this] {
                // The text goes back first, so that validate() judges the restored value and not
                // the one being dropped.
                _options.input->controller()->setText(_options.initial);
                _options.input->validate();
            });
            icons->addWidget(_reset);
            const QPointer<SinglePoolChangeController> owner(&slot);
            auto *menu = new UiMenuButton(
                {.menuBuilder = [this, owner](const PopoverMenuContentBuilderParams &params) -> QWidget * {
                     // A slot that is gone yields no menu instead of being dereferenced.
                     return owner ? patternsMenu(*owner, *_options.input, _options.patterns, params, _theme)
                                  : nullptr;
                 },
                 .builder =
                     [theme = _theme](std::function<void()> open) {
                         auto *button = new UiInputIconButton(
                             AppIcons::add, [](const UiSize &s) { return 3.2 * s.u2(); },
                             [](const UiColorScheme &s) { return s.accent().main; });
                         button->setTheme(theme);
                         button->setToolTip(
                             i18n::tr(QStringLiteral("miners_list.dialogs.pool_change.show_patterns")));
                         // The button is sender and context alike, so the connection ends with it.
                         QObject::connect(button, &UiInputIconButton::clicked, button, open);
                         return button;
                     },
                 .alignment = PopoverAlignment::bottomRight(),
                 .theme = _theme});
            menu->setObjectName(QStringLiteral("patterns"));
            icons->addWidget(menu);
        }
        _field = new UiInput({.controller = _options.input,
                              .suffix = suffix,
                              .placeholder = _options.label,
                              .hideControls = !_options.patterns.empty(),
                              .theme = _theme,
                              .spans = _options.spans});
        column->addWidget(_field);
        _preview->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
        _preview->setObjectName(QStringLiteral("preview"));
        _preview->setMaxLines(1);
        _preview->setOverflow(UiTextOverflow::ellipsis);
        column->addWidget(_preview);
        refresh();
    }

    UiInput *field() const { return _field; }

    // Recomputes the whole look from the current text, so it can run any number of times. With
    // initial text "a" and label "URL", typing "ab" gives an accented "URL *"; going back to "a"
    // removes the star, since texts are compared rather than edits counted.
    void refresh()
    {
        const UiColorScheme &scheme = _theme->colorScheme();
        const bool changed = _options.input->text() != _options.initial;
        _label->setText(changed ? _options.label + QStringLiteral(" *") : _options.label);
        _label->setColor(changed ? scheme.accent().main : scheme.text().secondary());
        const QColor text = _options.fixedTextColor ? *_options.fixedTextColor
                            : changed               ? scheme.text().primary()
                                                    : scheme.text().secondary();
        // Works on a copy of the line edit's palette and replaces just the text role, which leaves
        // its other colours as they were.
        QPalette palette = _field->lineEdit()->palette();
        palette.setColor(QPalette::Text, text);
        _field->lineEdit()->setPalette(palette);
        // Null for the password, which has no suffix.
        if (_reset)
            _reset->setVisible(changed);
        // The function is tested before the call, because calling an empty std::function throws.
        const std::optional<QString> preview = _options.preview ? _options.preview() : std::nullopt;
        _preview->setVisible(preview.has_value());
        if (preview) {
            _preview->setText(
                i18n::trArgs(QStringLiteral("miners_list.dialogs.pool_change.preview"), {*preview}));
            _preview->setColor(scheme.text().secondary());
        }
        _field->refreshSpans();
    }

private:
    Options _options;
    UiThemePtr _theme;
    UiText *_label;
    UiText *_preview;
    UiInput *_field = nullptr;
    // Stays null when the options bring no patterns.
    UiInputIconButton *_reset = nullptr;
};

// Keeps the slot's button column level with an input's field and its buttons as high as the
// field, whatever the theme's scale and the label above the field make of them. The input and
// the column stand at the top of the same row.
class LevelWithField : public QObject {
public:
    // The column is the parent, so this object is deleted with the widget it adjusts, and Qt drops
    // the event filter with it.
    LevelWithField(QWidget *input, QWidget *field, QWidget *column)
        : QObject(column), _input(input), _field(field), _column(column)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            // The field's top within the input becomes the column's top margin. With a label 16
            // high, the wrapper's spacing of 4 and a field at the very top of its UiInput, the
            // margin is 20. mapTo() needs _input to be an ancestor of _field.
            _column->layout()->setContentsMargins(0, _field->mapTo(_input, QPoint()).y(), 0, 0);
            // Hidden buttons are resized too, so a button that appears later already has the right
            // height.
            for (QWidget *button : _column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                button->setFixedHeight(_field->height());
        }
        // The event is only observed; returning false lets the field handle it as usual.
        return false;
    }

private:
    QWidget *_input;
    QWidget *_field;
    QWidget *_column;
};

// Slots count from 0 but the translation keys from 1: index 0 with part "url" gives
// enum.miner_field_enum.pool1url.
QString slotLabel(int index, const char *part)
{
    return i18n::tr(QStringLiteral("enum.miner_field_enum.pool%1%2").arg(index + 1).arg(QLatin1String(part)));
}

} // namespace

// Returns a widget without a parent, which the caller has to place or delete. The slot is not
// owned: buttons and highlighting keep its plain address, so it must live as long as they can be
// used.
QWidget *singlePoolChangeView(SinglePoolChangeController &slot, const EditPoolsDialogController *previews,
                              std::optional<QColor> fixedTextColor)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("pool-slot-%1").arg(slot.index() + 1));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const int index = slot.index();
    // The previews controller may be null from the start or be destroyed while the row is still
    // shown.
    const QPointer<const EditPoolsDialogController> devices(previews);
    // URL and worker: a template each, with its placeholders, highlighting and preview.
    using Spans = UiTextSpan (SinglePoolChangeController::*)(const QString &) const;
    using Preview = std::optional<QString> (EditPoolsDialogController::*)(int) const;
    // Pointers to member functions let one helper serve URL and worker. It captures by reference
    // for use during this call only; the closures it hands to the wrapper copy what they need
    // later.
    const auto templated = [&](UiInputController &input, const char *part, const QString &initial,
                               std::vector<Pattern> patterns, Spans spans, Preview preview) {
        auto *wrapper = new PoolChangeInputWrapper(
            slot, {.input = &input,
                   .label = slotLabel(index, part),
                   .initial = initial,
                   .patterns = std::move(patterns),
                   .spans = [s = &slot, spans](const QString &text) { return (s->*spans)(text); },
                   .preview = previews ? std::function([devices, index, preview] {
                       // QPointer offers no ->* operator, hence data(). A controller that has gone
                       // gives nullopt, which hides the preview.
                       return devices ? (devices.data()->*preview)(index) : std::nullopt;
                   })
                                       : nullptr,
                   .fixedTextColor = fixedTextColor});
        wrapper->setObjectName(QString::fromLatin1(part));
        return wrapper;
    };
    auto *url =
        templated(slot.urlController(), "url", slot.initial().url, change_pool_pattern::urlVariables(),
                  &SinglePoolChangeController::urlSpans, &EditPoolsDialogController::urlPreview);
    auto *worker = templated(slot.workerController(), "worker", slot.initial().worker,
                             change_pool_pattern::workerVariables(), &SinglePoolChangeController::workerSpans,
                             &EditPoolsDialogController::workerPreview);
    // Patterns, spans and preview are left out, so the password has no placeholder menu, no reset
    // icon and no preview line.
    auto *password = new PoolChangeInputWrapper(slot, {.input = &slot.passwordController(),
                                                       .label = slotLabel(index, "password"),
                                                       .initial = slot.initial().password,
                                                       .fixedTextColor = fixedTextColor});
    password->setObjectName(QStringLiteral("password"));
    // Previews make URL and worker taller than the password: the fields stay level at the top.
    row->addWidget(url, 36, Qt::AlignTop);
    // The stretches share the width as 36 : 21 : 12. If 690 pixels are left for the inputs and no
    // minimum width interferes, they get 360, 210 and 120.
    row->addWidget(worker, 21, Qt::AlignTop);
    row->addWidget(password, 12, Qt::AlignTop);
    const double u2 = slot.theme()->size().u2();
    auto *reset = appButton({.label = i18n::tr(QStringLiteral("miners_list.dialogs.pool_change.reset")),
                             .type = ButtonTypeEnum::primary,
                             .mode = ButtonModeEnum::plain,
                             .onPressed = [s = &slot] { s->reset(); }});
    reset->setObjectName(QStringLiteral("reset"));
    auto *clear = appButton({.label = i18n::tr(QStringLiteral("miners_list.dialogs.pool_change.clear")),
                             .mode = ButtonModeEnum::plain,
                             .onPressed = [s = &slot] { s->clear(); }});
    clear->setObjectName(QStringLiteral("clear"));
    auto *buttons = new QWidget;
    // A fixed width keeps the inputs from shifting when reset and clear swap places.
    buttons->setFixedWidth(int(14 * u2));
    auto *buttonColumn = new QVBoxLayout(buttons);
    // A starting margin; LevelWithField replaces it at the field's first resize or move.
    buttonColumn->setContentsMargins(0, int(4 * u2), 0, 0);
    buttonColumn->addWidget(reset);
    buttonColumn->addWidget(clear);
    buttonColumn->addStretch(1);
    // The password wrapper serves as the reference because its field is level with the other two.
    // The object needs no variable, as the column owns it.
    new LevelWithField(password, password->field()->field(), buttons);
    row->addWidget(buttons, 0, Qt::AlignTop);
    column->addLayout(row);
    auto *message = new UiText;
    message->setObjectName(QStringLiteral("slot-message"));
    message->setStyleSelector([](const UiTextStyles &s) { return s.body().small; });
    column->addWidget(message);

    // Widgets are captured as copied pointers and the slot by reference, because the closure runs
    // long after this function has returned.
    const auto refresh = [&slot, url, worker, password, reset, clear, message] {
        for (auto *wrapper : {url, worker, password})
            wrapper->refresh();
        // Exactly one of the two is shown: reset while there are changes, clear otherwise.
        reset->setVisible(slot.hasChanges());
        clear->setVisible(!slot.hasChanges());
        message->setVisible(slot.validationMessage().has_value());
        message->setText(slot.validationMessage().value_or(QString()));
        message->setColor(slot.theme()->colorScheme().error().main);
    };
    // The signal reports later changes only, so the first state is applied by hand.
    refresh();
    // With the view as context, the connection ends before the closure could reach widgets deleted
    // along with the view.
    QObject::connect(&slot, &AppChangeNotifier::changed, view, refresh);
    return view;
}
