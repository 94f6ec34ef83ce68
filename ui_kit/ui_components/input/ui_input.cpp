#include "ui_components/input/ui_input.h"

#include "support/ui_focus_outline.h"
#include "support/ui_space_and_enter_handler.h"
#include "ui_components/input/ui_input_counter.h"
#include "ui_components/input/ui_input_field.h"
#include "ui_components/input/ui_input_icon_button.h"
#include "ui_components/input/ui_input_password_visibility_toggle.h"
#include "ui_components/menu/ui_menu_button.h"
#include "ui_components/text/ui_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr UiIconGlyph kChevron = lineIcon(0xE822);

// The input formatters of a controller as one validator: an edit stands when all accept it.
class ChainedValidator : public QValidator {
public:
    ChainedValidator(std::vector<std::shared_ptr<QValidator>> validators, QObject *parent)
        : QValidator(parent), m_validators(std::move(validators))
    {
    }

    State validate(QString &input, int &pos) const override
    {
        State state = Acceptable;
        for (const auto &validator : m_validators)
            state = std::min(state, validator->validate(input, pos));
        return state;
    }

    void fixup(QString &input) const override
    {
        for (const auto &validator : m_validators)
            validator->fixup(input);
    }

private:
    std::vector<std::shared_ptr<QValidator>> m_validators;
};

int ceilPx(double length)
{
    return int(std::ceil(length));
}

} // namespace

UiInput::UiInput() : UiInput(Options{}) {}

UiInput::UiInput(Options options, QWidget *parent)
    : UiThemedWidget(parent), m_options(std::move(options)),
      m_controller(m_options.controller ? m_options.controller : new UiInputController(UiInputController::Options{}, this)),
      m_edit(new QLineEdit(this)), m_layout(new QVBoxLayout(this)), m_error(new UiText)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (!m_options.label.isEmpty()) {
        m_label = kit(new UiText(m_options.label));
        m_label->setStyleSelector([](const UiTextStyles &s) { return s.inputLabel().regular; });
        m_layout->addWidget(m_label);
        m_units.addGap(m_layout, [](const UiSize &size) { return size.u2(); });
    }
    kit(m_error);
    m_error->setStyleSelector([](const UiTextStyles &s) {
        return s.inputLabel().regular.merge({.height = 1.0});
    });
    m_error->setMaxLines(m_options.borderless ? 1 : 2);
    m_error->setOverflow(UiTextOverflow::ellipsis);
    m_errorBox = new QWidget;
    auto *errorLayout = new QVBoxLayout(m_errorBox);
    m_units.margins(errorLayout, [](const UiSize &size) { return QMarginsF(0, size.u1(), 0, 0); });
    errorLayout->addWidget(m_error);
    m_errorBox->hide();
    m_layout->addWidget(m_errorBox);

    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setAlignment(m_options.textAlign | Qt::AlignVCenter);
    m_edit->setPlaceholderText(!m_options.inlineLabel.isEmpty() ? m_options.inlineLabel
                               : !m_options.label.isEmpty()     ? m_options.label
                                                                : m_options.placeholder);
    // The eye turns the text into one star per character; the field box paints the rest.
    m_edit->setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; background: transparent; border: none; }"));
    if (const std::optional<int> limit = m_controller->maxLength())
        m_edit->setMaxLength(*limit);
    if (!m_controller->inputFormatters().empty())
        m_edit->setValidator(new ChainedValidator(m_controller->inputFormatters(), m_edit));
    m_edit->setText(m_controller->text());

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_syncing = true;
        m_controller->controller()->setText(text);
        m_syncing = false;
    });
    connect(m_controller->controller(), &UiTextEditingController::textChanged, this,
            [this](const QString &text) {
                if (!m_syncing && m_edit->text() != text)
                    m_edit->setText(text);
            });
    connect(m_edit, &QLineEdit::returnPressed, m_controller.data(), &UiInputController::submit);
    connect(m_controller.data(), &UiInputController::changed, this, &UiInput::applyController);
    m_controller->focusNode()->attach(m_edit);
    connect(m_controller->focusNode(), &UiFocusNode::focusChanged, this, [this] {
        if (m_field)
            m_field->update();
    });

    buildField();
    setTheme(m_options.theme);
    if (hasTheme())
        applyTheme();
    applyController();
}

UiInput::~UiInput()
{
    // The text field goes down with this view and may lose the focus then: the controller's
    // validation runs, but this view, half gone, must not hear of it.
    if (m_controller) {
        disconnect(m_controller, nullptr, this, nullptr);
        disconnect(m_controller->controller(), nullptr, this, nullptr);
        disconnect(m_controller->focusNode(), nullptr, this, nullptr);
    }
}

template <typename W>
W *UiInput::kit(W *widget)
{
    if (m_options.theme)
        widget->setTheme(m_options.theme);
    return widget;
}

bool UiInput::isDropDown() const
{
    return m_options.readOnly && m_options.menuBuilder;
}

void UiInput::setReadOnly(bool readOnly)
{
    if (readOnly == m_options.readOnly)
        return;
    m_options.readOnly = readOnly;
    buildField();
    if (hasTheme())
        applyTheme();
    applyController();
}

void UiInput::buildField()
{
    // The text field and the caller's widgets outlive the field around them.
    for (QWidget *kept : {static_cast<QWidget *>(m_edit), m_options.prefix, m_options.suffix,
                          m_options.addon}) {
        if (kept)
            kept->setParent(this);
    }
    delete m_fieldHost;
    m_chevron = nullptr;
    m_dropDown = nullptr;
    m_addonBox = nullptr;
    m_fieldUnits = {};

    m_field = kit(new UiInputField([this] { return UiInputField::Paint{look(), radius()}; }));
    connect(m_field, &UiInputField::hoverChanged, m_field, qOverload<>(&QWidget::update));
    m_fieldLayout = new QHBoxLayout(m_field);
    m_fieldLayout->setContentsMargins(0, 0, 0, 0);
    m_fieldLayout->setSpacing(0);
    m_fieldUnits.addGap(m_fieldLayout, [this](const UiSize &) {
        return metrics().contentPadding.left();
    });
    if (m_options.prefix) {
        m_fieldLayout->addWidget(m_options.prefix, 0, Qt::AlignVCenter);
        m_options.prefix->show();
        m_fieldUnits.addGap(m_fieldLayout, [](const UiSize &size) { return size.u2(); });
    }
    m_fieldLayout->addWidget(m_edit, 1, Qt::AlignVCenter);
    m_edit->show();
    m_edit->setReadOnly(m_options.readOnly);
    if (QWidget *inlineControl = m_options.suffix ? m_options.suffix : buildInlineControl()) {
        inlineControl->setFocusPolicy(Qt::NoFocus);
        m_fieldLayout->addWidget(inlineControl, 0, Qt::AlignVCenter);
        inlineControl->show();
    }
    // The trailing segment brings its own padding.
    if (m_options.addon || m_options.menuBuilder) {
        m_fieldLayout->addWidget(buildTrailingSegment());
    } else {
        m_fieldUnits.addGap(m_fieldLayout, [this](const UiSize &) {
            return metrics().contentPadding.right();
        });
    }

    if (isDropDown()) {
        // The field is one focusable whole that opens the menu; nothing in it takes the focus.
        m_dropDown = kit(new UiMenuButton({
            .menuBuilder = m_options.menuBuilder,
            .builder = [this](std::function<void()> open) -> QWidget * {
                m_openDropDown = std::move(open);
                return m_field;
            },
            .enabled = isEnabled(),
            .focusMenuOnOpen = true,
            .theme = m_options.theme,
        }));
        m_edit->setFocusPolicy(Qt::NoFocus);
        m_edit->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The chevron's own menu stays shut on a read-only field: a click on it is the field's.
        m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_field->setFocusPolicy(Qt::TabFocus);
        UiSpaceAndEnterHandler::install(m_field, [this] { m_openDropDown(); });
        UiFocusOutline::attach(m_field, [this] {
            const UiThemePtr t = theme();
            return UiFocusOutline::Shape{UiBorderRadius::circular(t->size().u1()), t->size().u1(),
                                         0, t->size().u1(), t->colorScheme().accent().main};
        });
        connect(m_field, &UiInputField::clicked, this, [this] { m_openDropDown(); });
        m_fieldHost = m_dropDown;
    } else {
        // A read-only field without a menu takes no focus at all.
        m_edit->setFocusPolicy(m_options.readOnly ? Qt::NoFocus : Qt::StrongFocus);
        m_edit->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        connect(m_field, &UiInputField::clicked, this, [this] {
            if (!m_options.readOnly)
                m_edit->setFocus(Qt::MouseFocusReason);
        });
        m_fieldHost = m_field;
    }
    m_layout->insertWidget(m_label ? 2 : 0, m_fieldHost);
    applyEnabled();
}

QWidget *UiInput::buildInlineControl()
{
    if (m_options.menuBuilder || m_options.hideControls || m_options.readOnly)
        return nullptr;
    if (m_controller->isPassword())
        return kit(new UiInputPasswordVisibilityToggle(m_controller));
    return kit(new UiInputCounter(m_controller));
}

QWidget *UiInput::buildTrailingSegment()
{
    auto *segment = new QWidget;
    auto *segmentLayout = new QHBoxLayout(segment);
    segmentLayout->setSpacing(0);
    m_fieldUnits.margins(segmentLayout, [](const UiSize &size) {
        return QMarginsF(2 * size.u2(), 1, 1, 1);
    });
    if (m_options.menuBuilder) {
        m_chevron = kit(new UiMenuButton({
            .menuBuilder = m_options.menuBuilder,
            .builder = [this](std::function<void()> open) -> QWidget * {
                auto *box = new QWidget;
                auto *chevronLayout = new QHBoxLayout(box);
                m_fieldUnits.margins(chevronLayout, [](const UiSize &size) {
                    return QMarginsF(0, 0, 2 * size.u2(), 0);
                });
                auto *chevron = kit(new UiInputIconButton(
                    kChevron, [](const UiSize &size) { return 4 * size.u2(); },
                    [](const UiColorScheme &) { return QColor(Qt::transparent); }));
                connect(chevron, &UiInputIconButton::clicked, box, std::move(open));
                chevronLayout->addWidget(chevron);
                return box;
            },
            .focusMenuOnOpen = true,
            .theme = m_options.theme,
        }));
        segmentLayout->addWidget(m_chevron);
    }
    if (m_options.addon) {
        m_addonBox = new QWidget;
        auto *addonLayout = new QHBoxLayout(m_addonBox);
        addonLayout->setSpacing(0);
        m_fieldUnits.margins(addonLayout, [padding = m_options.addonPadding](const UiSize &size) {
            return padding.value_or(QMarginsF(3 * size.u2(), 0, 3 * size.u2(), 0));
        });
        addonLayout->addWidget(m_options.addon);
        m_options.addon->show();
        segmentLayout->addWidget(m_addonBox);
        m_field->setAddonBox(m_addonBox);
    }
    return segment;
}

UiBorderRadius UiInput::radius() const
{
    if (m_options.borderless)
        return {};
    return removeBorderRadiusByGroupAlign(UiBorderRadius::circular(2 * theme()->size().u1()),
                                          m_options.groupAlignment);
}

UiInputLook UiInput::look() const
{
    return inputLook(*theme(), {
                                   .enabled = isEnabled(),
                                   .focused = m_controller->focusNode()->hasFocus(),
                                   .hovered = m_field && m_field->isHovered(),
                                   .hasError = m_controller->error().has_value(),
                                   .borderless = m_options.borderless,
                                   .fillColor = m_options.fillColor,
                               });
}

UiInputMetrics UiInput::metrics() const
{
    return UiInputMetrics::of(*theme(), m_options.textStyle, m_options.verticalPadding,
                              m_options.textAlign & Qt::AlignHCenter);
}

QString UiInput::errorText() const
{
    return m_errorBox->isVisibleTo(this) ? m_error->text() : QString();
}

void UiInput::applyController()
{
    const bool obscured = m_controller->isPassword() && !m_controller->isPasswordShown();
    m_edit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    const std::optional<QString> &error = m_controller->error();
    m_error->setText(error.value_or(QString()));
    // Laid out only in a themed tree; the theme's arrival comes back here.
    if (hasTheme()) {
        m_errorBox->setVisible(error && !m_options.hideErrorText);
        QPalette colors = m_edit->palette();
        const UiInputLook current = look();
        colors.setColor(QPalette::Text, m_options.textStyle && m_options.textStyle->color
                                            ? *m_options.textStyle->color
                                            : current.text);
        m_edit->setPalette(colors);
    }
    if (m_field)
        m_field->update();
}

void UiInput::applyEnabled()
{
    const bool enabled = isEnabled();
    if (m_chevron) {
        const bool active = enabled && !m_options.readOnly;
        m_chevron->setMenuEnabled(active);
        m_chevron->trigger()->setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (m_dropDown) {
        m_dropDown->setMenuEnabled(enabled);
        m_field->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else {
        m_edit->setCursor(m_options.readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
}

void UiInput::applyTheme()
{
    const UiThemePtr t = theme();
    const UiSize &size = t->size();
    const UiColorScheme &scheme = t->colorScheme();
    const UiInputMetrics m = metrics();

    if (m_label)
        m_label->setColor(scheme.text().regular());
    m_error->setColor(scheme.error().main);

    m_edit->setFont(m.font);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setFixedHeight(ceilPx(m.lineHeight));
    QPalette colors = m_edit->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::PlaceholderText, scheme.text().placeholder());
    m_edit->setPalette(colors);

    const QMarginsF padding = m.contentPadding;
    m_field->setFixedHeight(ceilPx(padding.top() + m.lineHeight + padding.bottom()));
    m_units.apply(size);
    m_fieldUnits.apply(size);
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
    if (event->type() == QEvent::Show && m_options.autofocus && !std::exchange(m_autofocusDone, true))
        m_controller->focusNode()->requestFocus();
    return UiThemedWidget::event(event);
}

void UiInput::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        applyEnabled();
        applyController();
    }
    UiThemedWidget::changeEvent(event);
}
