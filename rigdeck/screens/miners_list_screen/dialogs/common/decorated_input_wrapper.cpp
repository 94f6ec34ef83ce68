/*
 * Builds a text input with a frame painted around it and a label for its message underneath. The
 * constructor nests the input in an autocomplete inside a child widget that reserves the frame's
 * place; paintEvent draws the line on the wrapper itself, along that child's edge. A change of the
 * controller runs showError, which copies the controller's message to the label, while
 * themeChanged sets the spacing and colours and asks for a repaint.
 */
#include "screens/miners_list_screen/dialogs/common/decorated_input_wrapper.h"

#include "ui_components/input/ui_input.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

DecoratedInputWrapper::DecoratedInputWrapper(UiInputController *controller, QString label,
                                             FrameColor frameColor,
                                             UiAutocompleteInput::OptionsBuilder suggestions, QWidget *parent)
    : UiThemedWidget(parent), _controller(controller), _frameColor(std::move(frameColor)),
      _frame(new QWidget), _error(new QLabel)
{
    // One pixel on each side is kept clear of the input, so that the line the wrapper paints
    // underneath stays visible.
    auto *frameLayout = new QVBoxLayout(_frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    _autocomplete = new UiAutocompleteInput(
        nullptr, controller, std::move(suggestions),
        [this, label = std::move(label)](UiInputController *input) {
            _input = new UiInput(
                {.controller = input, .inlineLabel = label, .borderless = true, .hideErrorText = true});
            return _input;
        });
    frameLayout->addWidget(_autocomplete);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_frame);
    _error->setObjectName(QStringLiteral("input-error"));
    _error->setWordWrap(true);
    column->addWidget(_error);
    connect(controller, &UiInputController::changed, this, &DecoratedInputWrapper::showError);
    // The controller may already hold a message, for which no signal would come.
    showError();
}

DecoratedInputWrapper::~DecoratedInputWrapper()
{
    // The controller outlives the wrapper, and the input inside loses the focus as it is taken
    // down, which changes the controller: that change must not reach this wrapper, already
    // half gone by then.
    if (_controller)
        disconnect(_controller, nullptr, this, nullptr);
}

QString DecoratedInputWrapper::errorText() const
{
    return _controller->error().value_or(QString());
}

void DecoratedInputWrapper::showError()
{
    _error->setText(errorText());
    _error->setVisible(!_error->text().isEmpty());
}

void DecoratedInputWrapper::themeChanged()
{
    const UiThemePtr current = theme();
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setSpacing(int(current->size().u2()));
    QPalette red = _error->palette();
    red.setColor(QPalette::WindowText, current->colorScheme().error().main);
    _error->setPalette(red);
    // Two lines at most.
    _error->setMaximumHeight(2 * _error->fontMetrics().lineSpacing());
    // The frame's colour is read while painting, so a new theme needs a repaint to show there.
    update();
}

void DecoratedInputWrapper::paintEvent(QPaintEvent *)
{
    if (!hasTheme())
        return;
    const UiThemePtr current = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 2 * current->size().u1();
    painter.setPen(QPen(_frameColor(*current).tint70, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path: for a frame 100 wide the line runs from 0.5 to 99.5
    // and so fills whole pixels at both edges.
    painter.drawRoundedRect(QRectF(_frame->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
