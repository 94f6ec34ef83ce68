/*
 * Lays out the six boxes of a range row and keeps one message line under them in step with the
 * row. The widgets are built when the theme is first there and bound to the row's own controllers,
 * so the row holds the texts and this widget only shows them. Keys go the other way: an event
 * filter on each line edit offers a typed character to the row first, and the box gets it only if
 * the row declines. Changes of the row come back through its change signal.
 */
#include "screens/common/dialogs/edit_group/app_range_input/app_range_input.h"

#include "ui_components/input/ui_input.h"
#include "ui_components/text/ui_text.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

// The row is held by reference and must outlive this widget. No box exists until a theme arrives,
// so box() gives null before that.
AppRangeInput::AppRangeInput(AppRangeController &row, QWidget *parent) : UiThemedWidget(parent), _row(row) { }

void AppRangeInput::themeChanged()
{
    UiThemedWidget::themeChanged();
    // The label doubles as the mark that the layout exists: build() runs once, since a second run
    // would add another set of widgets and connections.
    if (hasTheme() && !_error)
        build();
}

void AppRangeInput::build()
{
    const UiTheme &t = *theme();
    const double u2 = t.size().u2();
    const bool portRow = dynamic_cast<AppPortRangeInputController *>(&_row) != nullptr;
    const auto digits = t.textStyles().value18();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(u2));
    auto *line = new QHBoxLayout;
    line->setSpacing(int(t.size().u1()));
    const auto separator = [&](const QString &text) {
        auto *label = new UiText(text);
        label->setStyle(digits);
        label->setColor(t.colorScheme().text().secondary());
        line->addWidget(label);
    };
    const auto boxWidget = [&](int index, const QString &hint) {
        auto *input = new UiInput({.controller = _row.controllers()[size_t(index)],
                                   .placeholder = hint.isEmpty() ? QStringLiteral("--") : hint,
                                   .textStyle = digits,
                                   .hideControls = true,
                                   .textAlign = Qt::AlignHCenter,
                                   .hideErrorText = true});
        input->setObjectName(QStringLiteral("box%1").arg(index + 1));
        // A box of five characters gets 14 units of width, a shorter one 9.
        input->setFixedWidth(int((_row.maxLength(index) == 5 ? 14 : 9) * u2));
        input->lineEdit()->installEventFilter(this);
        _boxes[size_t(index)] = input;
        line->addWidget(input);
    };
    for (int index = 0; index < 4; ++index) {
        boxWidget(index, {});
        if (index < 3)
            separator(QStringLiteral("."));
    }
    const auto end = _row.initialRange() ? std::optional(_row.initialRange()->end().octets()) : std::nullopt;
    if (portRow) {
        separator(QStringLiteral(" : "));
        boxWidget(4, {});
        separator(QStringLiteral(" – "));
        boxWidget(5, _row.controllers()[4]->text());
        // The last port's hint follows the first port as it is typed: 8080 there shows as 8080
        // here, and clearing it brings the dashes back.
        connect(_row.controllers()[4]->controller(), &UiTextEditingController::textChanged, this,
                [this](const QString &first) {
                    _boxes[5]->lineEdit()->setPlaceholderText(first.isEmpty() ? QStringLiteral("--") : first);
                });
    } else {
        separator(QStringLiteral(" – "));
        // Rounded up, because cutting the fraction off could leave the label narrower than three
        // digits.
        const int octetWidth = int(
            std::ceil(QFontMetricsF(digits.font(t.size().scale())).horizontalAdvance(QStringLiteral("000"))));
        // The end's network is the start's: its first two octets read what boxes 1 and 2 hold,
        // and while those are empty the stored end's octets, as the boxes' own hints do.
        for (int fixed = 0; fixed < 2; ++fixed) {
            const QString hint = end ? QString::number((*end)[size_t(fixed)]) : QStringLiteral("--");
            auto *octet = new UiText;
            octet->setObjectName(QStringLiteral("end-octet%1").arg(fixed + 1));
            octet->setStyle(digits);
            octet->setColor(t.colorScheme().text().secondary());
            // Room for three digits, the text centred in it: the end reads as an address, its
            // dashes and dots apart as the start's are.
            octet->setFixedWidth(octetWidth);
            octet->setTextAlign(Qt::AlignCenter);
            // Captures by value, since it runs long after this pass of the loop has ended.
            const auto follow = [octet, hint](const QString &start) {
                octet->setText(start.isEmpty() ? hint : start);
            };
            UiTextEditingController *startOctet = _row.controllers()[size_t(fixed)]->controller();
            // The signal reports only later changes, so the text already in the box is applied by
            // hand.
            follow(startOctet->text());
            connect(startOctet, &UiTextEditingController::textChanged, octet, follow);
            line->addWidget(octet);
            separator(QStringLiteral("."));
        }
        boxWidget(4, end ? QString::number((*end)[2]) : QString());
        separator(QStringLiteral("."));
        boxWidget(5, end ? QString::number((*end)[3]) : QString());
    }
    line->addStretch(1);
    column->addLayout(line);
    _error = new UiText;
    _error->setObjectName(QStringLiteral("range-error"));
    _error->setColor(t.colorScheme().error().main);
    _error->wrapInWidthGiven();
    column->addWidget(_error);
    // Connected only once the label exists, because rowChanged() writes to it; the direct call
    // then picks up a message the row already has.
    connect(&_row, &AppChangeNotifier::changed, this, &AppRangeInput::rowChanged);
    rowChanged();
}

bool AppRangeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return UiThemedWidget::eventFilter(watched, event);
    const auto *key = static_cast<const QKeyEvent *>(event);
    const QString text = key->text();
    // Backspace, arrows and shortcuts such as Ctrl+V fail this test and go straight to the box.
    // Shift is allowed, as some keyboard layouts need it for a separator.
    const bool typed = text.size() == 1 && text.front().isPrint() &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    for (int box = 0; typed && box < AppRangeController::boxCount; ++box)
        if (_boxes[size_t(box)] && watched == _boxes[size_t(box)]->lineEdit())
            return _row.keyPressed(box, text.front());
    return UiThemedWidget::eventFilter(watched, event);
}

void AppRangeInput::rowChanged()
{
    // The row's own message wins; without one, the first box in order that has an error supplies
    // it.
    QString message = _row.errorText().value_or(QString());
    for (const auto *box : _row.controllers())
        if (message.isEmpty() && box->error())
            message = *box->error();
    // Visibility is asked relative to this widget, so the answer does not depend on whether the
    // dialog is on screen.
    if (message == _error->text() && _error->isVisibleTo(this) == !message.isEmpty())
        return;
    _error->setText(message);
    _error->setVisible(!message.isEmpty());
    // Sent after the label is updated, so that a listener asking for errorHeight() measures the
    // new message.
    emit errorChanged();
}

int AppRangeInput::errorHeight(int width) const
{
    if (!_error || _error->text().isEmpty())
        return 0;
    return _error->heightForWidth(width);
}
