/*
 * Joins a QLineEdit to a controller and keeps the two equal both ways: typing goes in through the
 * controller's edit(), text set by code comes back through textChanged, and _syncing stops one
 * direction from echoing into the other. The constructor makes the parts that stay, then
 * buildField() makes the field around the text field, which a switch of read-only repeats. Theme,
 * enabled state and controller changes each have a pass that can be run again; applyTheme() ends
 * in applyController(), because the text colour depends on both.
 */
#include "ui_components/input/ui_input.h"

#include "support/ui_space_and_enter_handler.h"
#include "ui_components/input/ui_input_counter.h"
#include "ui_components/input/ui_input_field.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/input/ui_input_password_visibility_toggle.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/menu/ui_menu_list_item.h"
#include "ui_components/text/ui_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

UiTextSelection selectionOf(const QLineEdit &edit)
{
    // Without a selection QLineEdit gives -1 as its start, so a bare cursor is told as an empty
    // range: after the third character it is {3, 3}.
    if (!edit.hasSelectedText())
        return {edit.cursorPosition(), edit.cursorPosition()};
    return {edit.selectionStart(), edit.selectionEnd()};
}

constexpr UiIconGlyph kChevron = lineIcon(0xE822);

// The input formatters of a controller as one validator: an edit stands when all accept it.
class ChainedValidator : public QValidator {
public:
    ChainedValidator(std::vector<std::shared_ptr<QValidator>> validators, QObject *parent)
        : QValidator(parent), _validators(std::move(validators))
    { }

    State validate(QString &input, int &pos) const override
    {
        // QValidator's states rise from Invalid through Intermediate to Acceptable, so the minimum
        // is the strictest answer: Acceptable and Intermediate give Intermediate. The loop has no
        // early exit, and a validator that changes the input or the position passes the change on
        // to the next.
        State state = Acceptable;
        for (const auto &validator : _validators)
            state = std::min(state, validator->validate(input, pos));
        return state;
    }

    void fixup(QString &input) const override
    {
        for (const auto &validator : _validators)
            validator->fixup(input);
    }

private:
    // Shared with the controller's options, so the validators last until both the view and the
    // controller have let go of them.
    std::vector<std::shared_ptr<QValidator>> _validators;
};

int ceilPx(double length)
{
    // Rounded up so that a fraction doesn't cut into the text: 22.4 becomes 23, where a plain cast
    // would give 22.
    return int(std::ceil(length));
}

} // namespace

UiInput::UiInput() : UiInput(Options{}) { }

// Members are initialised in the order of their declaration, so _options has to stay declared
// before _controller, which reads it. A controller made here is a child of the input and goes with
// it; one from the options is only pointed to.
UiInput::UiInput(Options options, QWidget *parent)
    : UiThemedWidget(parent), _options(std::move(options)),
      _controller(_options.controller ? _options.controller
                                      : new UiInputController(UiInputController::Options{}, this)),
      _edit(new QLineEdit(this)), _layout(new QVBoxLayout(this)), _error(new UiText)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    if (!_options.label.isEmpty()) {
        _label = kit(new UiText(_options.label));
        _label->setStyleSelector([](const UiTextStyles &s) { return s.inputLabel().regular; });
        _layout->addWidget(_label);
        _units.addGap(_layout, [](const UiSize &size) { return size.u2(); });
    }
    kit(_error);
    _error->setStyleSelector(
        [](const UiTextStyles &s) { return s.inputLabel().regular.merge({.height = 1.0}); });
    // A message wraps under the field at the field's width, as many lines as it needs (a
    // borderless field's one): a narrow field in a wordy language would otherwise lose its limit.
    _error->setMaxLines(_options.borderless ? std::optional(1) : std::nullopt);
    _error->setOverflow(UiTextOverflow::ellipsis);
    _error->wrapInWidthGiven();
    // The space above the message is this box's margin, so hiding the box removes the space along
    // with the text.
    _errorBox = new QWidget;
    auto *errorLayout = new QVBoxLayout(_errorBox);
    _units.margins(errorLayout, [](const UiSize &size) { return QMarginsF(0, size.u1(), 0, 0); });
    errorLayout->addWidget(_error);
    _errorBox->hide();
    _layout->addWidget(_errorBox);

    _edit->setFrame(false);
    _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    _edit->setAlignment(_options.textAlign | Qt::AlignVCenter);
    // The first that isn't empty wins: inline label, label, placeholder. With a label "Name" and a
    // placeholder "Anna", the empty field reads "Name". setLabel() keeps to the same order.
    _edit->setPlaceholderText(!_options.inlineLabel.isEmpty() ? _options.inlineLabel
                              : !_options.label.isEmpty()     ? _options.label
                                                              : _options.placeholder);
    // The eye turns the text into one star per character; the field box paints the rest.
    _edit->setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; background: transparent; border: none; }"));
    if (const std::optional<int> limit = _controller->maxLength())
        _edit->setMaxLength(*limit);
    if (!_controller->inputFormatters().empty())
        _edit->setValidator(new ChainedValidator(_controller->inputFormatters(), _edit));
    _edit->setText(_controller->text());

    // textEdited comes only from the user's edits, not from setText(), so text written by code
    // doesn't pass through edit() and the validation it may start.
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        _syncing = true;
        _controller->edit(text, selectionOf(*_edit));
        _syncing = false;
        refreshSpans();
    });
    connect(_controller->controller(), &UiTextEditingController::textChanged, this,
            [this](const QString &text) {
                // Setting an equal text again would still move the cursor to the end, so it is
                // skipped.
                if (_syncing || _edit->text() == text)
                    return;
                _syncing = true;
                _edit->setText(text);
                _syncing = false;
                refreshSpans();
            });
    connect(_controller->controller(), &UiTextEditingController::selectionChanged, this,
            &UiInput::applySelection);
    // Both signals are needed: selecting all with the cursor already at the end changes the
    // selection but not the cursor position.
    connect(_edit, &QLineEdit::cursorPositionChanged, this, &UiInput::reportSelection);
    connect(_edit, &QLineEdit::selectionChanged, this, &UiInput::reportSelection);
    // With a validator set, QLineEdit emits returnPressed only for an acceptable text, so Enter on
    // an intermediate one doesn't get as far as submit().
    connect(_edit, &QLineEdit::returnPressed, _controller.data(), &UiInputController::submit);
    connect(_controller.data(), &UiInputController::changed, this, &UiInput::applyController);
    _controller->focusNode()->attach(_edit);
    // Cursor moves made without the focus were not reported, so gaining it reports the current
    // place; on losing it reportSelection() returns at once. The repaint is for the border, which
    // follows the focus.
    connect(_controller->focusNode(), &UiFocusNode::focusChanged, this, [this] {
        reportSelection();
        if (_field)
            _field->update();
    });

    // applyTheme() sizes _field, so the field has to exist before a theme can arrive. The separate
    // applyController() below serves an input that has no theme yet.
    buildField();
    setTheme(_options.theme);
    if (hasTheme())
        applyTheme();
    applyController();
    refreshSpans();
}

UiInput::~UiInput()
{
    // The text field goes down with this view and may lose the focus then: the controller's
    // validation runs, but this view, half gone, must not hear of it.
    if (_controller) {
        disconnect(_controller, nullptr, this, nullptr);
        disconnect(_controller->controller(), nullptr, this, nullptr);
        disconnect(_controller->focusNode(), nullptr, this, nullptr);
    }
}

void UiInput::refreshSpans()
{
    if (!_options.spans)
        return;
    // Formats given to the line edit as an input method's attributes; their starts count
    // from the cursor.
    QList<QInputMethodEvent::Attribute> attributes;
    const int cursor = _edit->cursorPosition();
    for (const UiTextSpan::Run &run : _options.spans(_edit->text()).runs({})) {
        if (!run.style.color)
            continue;
        QTextCharFormat format;
        format.setForeground(*run.style.color);
        // With the cursor at 7, a run of 3 characters from position 2 gets the start -5.
        attributes.append({QInputMethodEvent::TextFormat, run.start - cursor, run.length, format});
    }
    // There is neither preedit nor commit text in the event, so the text itself stays as it is and
    // only the formats are handed over.
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(_edit, &event);
}

void UiInput::applySelection()
{
    const std::optional<UiTextSelection> &selection = _controller->controller()->selection();
    if (_syncing || !selection || selectionOf(*_edit) == selection)
        return;
    // Makes reportSelection() ignore the cursor signals raised by the calls below, which would
    // otherwise write back into the selection being applied.
    _syncing = true;
    if (selection->start == selection->end)
        _edit->setCursorPosition(selection->start);
    else
        _edit->setSelection(selection->start, selection->end - selection->start);
    _syncing = false;
}

void UiInput::reportSelection()
{
    // Only the user's own cursor: a field without the focus keeps what code left.
    if (_syncing || !_edit->hasFocus())
        return;
    _syncing = true;
    _controller->controller()->setSelection(selectionOf(*_edit));
    _syncing = false;
}

template <typename W>
W *UiInput::kit(W *widget)
{
    if (_options.theme)
        widget->setTheme(_options.theme);
    return widget;
}

bool UiInput::isDropDown() const
{
    // Both are required: an editable field with a menu opens it from the chevron alone and keeps
    // its text field focusable.
    return _options.readOnly && _options.menuBuilder;
}

void UiInput::setLabel(const QString &label)
{
    _options.label = label;
    // An input made without a label has no _label and doesn't gain one here; only the text inside
    // the empty field changes.
    if (_label)
        _label->setText(label);
    if (_options.inlineLabel.isEmpty())
        _edit->setPlaceholderText(label.isEmpty() ? _options.placeholder : label);
}

void UiInput::setReadOnly(bool readOnly)
{
    if (readOnly == _options.readOnly)
        return;
    _options.readOnly = readOnly;
    // The new field has no fixed height and its gaps aren't sized, so the theme pass has to follow
    // the rebuild.
    buildField();
    if (hasTheme())
        applyTheme();
    applyController();
}

void UiInput::buildField()
{
    // The text field and the caller's widgets outlive the field around them.
    for (QWidget *kept : {static_cast<QWidget *>(_edit), _options.prefix, _options.suffix, _options.addon}) {
        // setParent() also hides a widget, which is why each of these is shown again once it is in
        // the new field.
        if (kept)
            kept->setParent(this);
    }
    // The old field goes with its host. The raw pointers into it are cleared at once, and so are
    // its units, which would otherwise reach for deleted layouts at the next applyTheme().
    delete _fieldHost;
    _chevron = nullptr;
    _dropDown = nullptr;
    _addonBox = nullptr;
    _fieldUnits = {};

    // The field asks for its look through this callback, so after a change of state update() is
    // enough and no copy has to be kept current.
    _field = kit(new UiInputField([this] { return UiInputField::Paint{look(), radius()}; }));
    connect(_field, &UiInputField::hoverChanged, _field, qOverload<>(&QWidget::update));
    _fieldLayout = new QHBoxLayout(_field);
    _fieldLayout->setContentsMargins(0, 0, 0, 0);
    _fieldLayout->setSpacing(0);
    _fieldUnits.addGap(_fieldLayout, [this](const UiSize &) { return metrics().contentPadding.left(); });
    if (_options.prefix) {
        _fieldLayout->addWidget(_options.prefix, 0, Qt::AlignVCenter);
        _options.prefix->show();
        _fieldUnits.addGap(_fieldLayout, [](const UiSize &size) { return size.u2(); });
    }
    _fieldLayout->addWidget(_edit, 1, Qt::AlignVCenter);
    _edit->show();
    _edit->setReadOnly(_options.readOnly);
    if (QWidget *inlineControl = _options.suffix ? _options.suffix : buildInlineControl()) {
        // A click on the counter or the eye must not take the focus from the text: the controller
        // would count it as leaving the field, validate and call onFocusLost.
        inlineControl->setFocusPolicy(Qt::NoFocus);
        _fieldLayout->addWidget(inlineControl, 0, Qt::AlignVCenter);
        inlineControl->show();
    }
    // The trailing segment brings its own padding.
    if (_options.addon || _options.menuBuilder) {
        // Has to run after _field is made, which receives the addon box, and before the drop-down
        // part below, which uses the _chevron set in this call.
        _fieldLayout->addWidget(buildTrailingSegment());
    } else {
        _fieldUnits.addGap(_fieldLayout, [this](const UiSize &) { return metrics().contentPadding.right(); });
    }

    if (isDropDown()) {
        // The field is one focusable whole that opens the menu; nothing in it takes the focus.
        _dropDown = kit(new UiMenuButton({
            .menuBuilder =
                [this](const PopoverMenuContentBuilderParams &params) {
                    return markCurrentChoice(_options.menuBuilder(params));
                },
            .builder = [this](std::function<void()> open) -> QWidget * {
                // The opening function is kept for the click and key handlers below. The field
                // itself serves as the trigger, so the menu button around it is what goes into the
                // layout.
                _openDropDown = std::move(open);
                return _field;
            },
            .enabled = isEnabled(),
            .focusMenuOnOpen = true,
            .theme = _options.theme,
        }));
        _edit->setFocusPolicy(Qt::NoFocus);
        _edit->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The chevron's own menu stays shut on a read-only field: a click on it is the field's.
        _chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With the keyboard on it, the field wears a text field's focused border.
        _field->setFocusPolicy(Qt::TabFocus);
        UiSpaceAndEnterHandler::install(_field, [this] { _openDropDown(); });
        connect(_field, &UiInputField::clicked, this, [this] { _openDropDown(); });
        _fieldHost = _dropDown;
    } else {
        // A read-only field without a menu takes no focus at all.
        _edit->setFocusPolicy(_options.readOnly ? Qt::NoFocus : Qt::StrongFocus);
        // The text field is kept across rebuilds, so what the drop-down branch set on it has to be
        // undone here.
        _edit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        connect(_field, &UiInputField::clicked, this, [this] {
            if (!_options.readOnly)
                _edit->setFocus(Qt::MouseFocusReason);
        });
        _fieldHost = _field;
    }
    // With a label the field goes to index 2, behind the label and its gap; without one to 0.
    // Either way it lands above the error box.
    _layout->insertWidget(_label ? 2 : 0, _fieldHost);
    applyEnabled();
}

QWidget *UiInput::buildInlineControl()
{
    if (_options.menuBuilder || _options.hideControls || _options.readOnly)
        return nullptr;
    // A password gets the eye and no counter, even when it has a maximum length.
    if (_controller->isPassword())
        return kit(new UiInputPasswordVisibilityToggle(_controller));
    return kit(new UiInputCounter(_controller));
}

QWidget *UiInput::buildTrailingSegment()
{
    auto *segment = new QWidget;
    auto *segmentLayout = new QHBoxLayout(segment);
    segmentLayout->setSpacing(0);
    // Only the left margin follows the theme: if u2 is 4 it is 8, while the other three stay at 1.
    _fieldUnits.margins(segmentLayout, [](const UiSize &size) { return QMarginsF(2 * size.u2(), 1, 1, 1); });
    if (_options.menuBuilder) {
        _chevron = kit(new UiMenuButton({
            .menuBuilder = _options.menuBuilder,
            .builder = [this](std::function<void()> open) -> QWidget * {
                auto *box = new QWidget;
                auto *chevronLayout = new QHBoxLayout(box);
                _fieldUnits.margins(chevronLayout,
                                    [](const UiSize &size) { return QMarginsF(0, 0, 2 * size.u2(), 0); });
                auto *chevron = kit(new UiInputIconButton(
                    kChevron, [](const UiSize &size) { return 4 * size.u2(); },
                    [](const UiColorScheme &) { return QColor(Qt::transparent); }));
                // Tied to box, so the connection and the opening function it holds end with the
                // trigger.
                connect(chevron, &UiInputIconButton::clicked, box, std::move(open));
                chevronLayout->addWidget(chevron);
                return box;
            },
            .focusMenuOnOpen = true,
            .theme = _options.theme,
        }));
        segmentLayout->addWidget(_chevron);
    }
    if (_options.addon) {
        _addonBox = new QWidget;
        auto *addonLayout = new QHBoxLayout(_addonBox);
        addonLayout->setSpacing(0);
        // The padding is captured by value because the callback runs again at later theme changes.
        // If u2 is 4, the default is 12 on the left and right; a padding from the options stays
        // the same at every scale.
        _fieldUnits.margins(addonLayout, [padding = _options.addonPadding](const UiSize &size) {
            return padding.value_or(QMarginsF(3 * size.u2(), 0, 3 * size.u2(), 0));
        });
        addonLayout->addWidget(_options.addon);
        _options.addon->show();
        segmentLayout->addWidget(_addonBox);
        _field->setAddonBox(_addonBox);
    }
    return segment;
}

// Needs a theme, as look() and metrics() do: this class calls them from paint and layout callbacks
// or after checking hasTheme().
UiBorderRadius UiInput::radius() const
{
    if (_options.borderless)
        return {};
    return removeBorderRadiusByGroupAlign(UiBorderRadius::circular(2 * theme()->size().u1()),
                                          _options.groupAlignment);
}

QWidget *UiInput::markCurrentChoice(QWidget *menu) const
{
    if (!menu)
        return menu;
    const QString shown = _controller->text();
    // The match is by exact text and ends at the first hit, so of two rows with the same text only
    // the first is marked. Without a match no row is.
    for (UiMenuListItem *row : menu->findChildren<UiMenuListItem *>())
        if (row->text() == shown) {
            row->setCurrent(true);
            break;
        }
    return menu;
}

UiInputLook UiInput::look() const
{
    // A drop-down's text field refuses the focus, so the focus of the field around it counts as
    // well.
    return inputLook(*theme(), {
                                   .enabled = isEnabled(),
                                   .focused = _controller->focusNode()->hasFocus() ||
                                              (_dropDown && _field && _field->hasFocus()),
                                   .hovered = _field && _field->isHovered(),
                                   .hasError = _controller->error().has_value(),
                                   .borderless = _options.borderless,
                                   .fillColor = _options.fillColor,
                               });
}

UiInputMetrics UiInput::metrics() const
{
    return UiInputMetrics::of(*theme(), _options.textStyle, _options.verticalPadding,
                              _options.textAlign & Qt::AlignHCenter);
}

QString UiInput::errorText() const
{
    // Asks for visibility relative to the input, so a message is still returned while the window
    // around it is hidden.
    return _errorBox->isVisibleTo(this) ? _error->text() : QString();
}

void UiInput::applyController()
{
    const bool obscured = _controller->isPassword() && !_controller->isPasswordShown();
    _edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    const std::optional<QString> &error = _controller->error();
    _error->setText(error.value_or(QString()));
    // Laid out only in a themed tree; the theme's arrival comes back here.
    if (hasTheme()) {
        // hideErrorText hides the message only: look() still counts the error, so the field keeps
        // its error look.
        _errorBox->setVisible(error && !_options.hideErrorText);
        QPalette colors = _edit->palette();
        const UiInputLook current = look();
        // A colour in the text style wins over the look's in every state, the error and disabled
        // ones included. Only this role is changed, which leaves the base and placeholder colours
        // from applyTheme() in place.
        colors.setColor(QPalette::Text, _options.textStyle && _options.textStyle->color
                                            ? *_options.textStyle->color
                                            : current.text);
        _edit->setPalette(colors);
    }
    if (_field)
        _field->update();
}

void UiInput::applyEnabled()
{
    const bool enabled = isEnabled();
    if (_chevron) {
        const bool active = enabled && !_options.readOnly;
        _chevron->setMenuEnabled(active);
        _chevron->trigger()->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (_dropDown) {
        _dropDown->setMenuEnabled(enabled);
        // A drop-down's text field lets the mouse through, so the cursor shape has to be set on
        // the field.
        _field->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else {
        _edit->setCursor(_options.readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
}

void UiInput::applyTheme()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    const UiColorScheme &scheme = t->colorScheme();
    const UiInputMetrics m = metrics();

    if (_label)
        _label->setColor(scheme.text().regular());
    _error->setColor(scheme.error().main);

    _edit->setFont(m.font);
    _edit->setTextMargins(0, 0, 0, 0);
    _edit->setFixedHeight(ceilPx(m.lineHeight));
    QPalette colors = _edit->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::PlaceholderText, scheme.text().placeholder());
    _edit->setPalette(colors);

    const QMarginsF padding = m.contentPadding;
    // The sum is rounded, not its parts: 8 + 22.4 + 8 gives 39.
    _field->setFixedHeight(ceilPx(padding.top() + m.lineHeight + padding.bottom()));
    // Gaps and margins registered by the constructor and buildField() get their lengths for this
    // theme here.
    _units.apply(size);
    _fieldUnits.apply(size);
    applyController();
}

void UiInput::themeChanged()
{
    if (hasTheme())
        applyTheme();
    UiThemedWidget::themeChanged();
}

bool UiInput::event(QEvent *event)
{
    // Taken once the field is really in view, on the next turn of the loop: a dialog shows its
    // content once before its opening transition and again after it, and a focus given and
    // taken back in between would count as the user leaving the field (which validates it).
    if (event->type() == QEvent::Show && _options.autofocus && !_autofocusDone)
        QTimer::singleShot(0, this, [this] {
            // The flag is set only if the input is visible by now. If it was hidden again in the
            // meantime, the next Show makes another try; if several Shows queued a timer, the
            // first to find it visible takes the focus and the rest do nothing.
            if (isVisible() && !std::exchange(_autofocusDone, true))
                _controller->focusNode()->requestFocus();
        });
    return UiThemedWidget::event(event);
}

void UiInput::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        applyEnabled();
        // look() depends on the enabled state, so the text colour is set again and the field
        // repainted.
        applyController();
    }
    // A message shown is the validators' answer in the language it was asked in: asked again, it
    // comes in the new one.
    if (event->type() == QEvent::LanguageChange && _controller && _controller->error())
        _controller->validate();
    UiThemedWidget::changeEvent(event);
}
