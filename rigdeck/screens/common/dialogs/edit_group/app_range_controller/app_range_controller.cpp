#include "screens/common/dialogs/edit_group/app_range_controller/app_range_controller.h"

#include "app_infrastructure/localization/translator.h"
#include "exceptions/app_exception.h"
#include "models/farm/address_text.h"
#include "util/dart_text.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace {

constexpr int octetLength = 3;
constexpr int portLength = 5;

// A box accepts an empty text or a whole number within its bounds.
UiInputValidator boundedNumber(int max)
{
    return [max](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return std::nullopt;
        const auto number = dart_text::intTryParse(text);
        if (!number || *number < 0 || *number > max)
            return i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.ip_group_invalid"));
        return std::nullopt;
    };
}

// The text field's side of AppRangeController::filterEdit: the controller still holds the old
// text while the field asks about the new one.
class RangeBoxFilter : public QValidator {
public:
    RangeBoxFilter(AppRangeController *row, int box) : _row(row), _box(box) { }

    State validate(QString &input, int &position) const override
    {
        if (!_row)
            return Acceptable;
        const QString old = _row->controllers()[size_t(_box)]->text();
        const auto filtered = _row->filterEdit(_box, old, input);
        if (!filtered)
            return Invalid;
        position = std::min(int(position - (input.size() - filtered->size())), int(filtered->size()));
        position = std::max(position, 0);
        input = *filtered;
        return Acceptable;
    }

private:
    QPointer<AppRangeController> _row;
    int _box;
};

// At most the first 40 characters of a pasted text, for a message.
QString excerpt(const QString &text)
{
    constexpr qsizetype shown = 40;
    return text.size() <= shown ? text : text.left(shown) + QStringLiteral("…");
}

QString lastOctet(const DeviceIpAddress &address, int index)
{
    return QString::number(address.octets()[size_t(index)]);
}

} // namespace

AppRangeController::AppRangeController(std::optional<IpAddressRange> range,
                                       std::array<int, boxCount> maxLengths)
    : _initialRange(range), _maxLengths(maxLengths), _name(range ? range->name() : std::nullopt),
      _enabled(range ? range->isEnabled() : true), _range(range)
{ }

AppRangeController::~AppRangeController()
{
    for (auto *subject : {&_enabled, &_selected})
        subject->close();
    _name.close();
}

void AppRangeController::build()
{
    for (int index = boxCount - 1; index >= 0; --index) {
        _boxes[size_t(index)] = new UiInputController(
            {
                .inputFormatters = {std::make_shared<RangeBoxFilter>(this, index)},
                .nextInput = index + 1 < boxCount ? _boxes[size_t(index + 1)] : nullptr,
                .onFocusLost = [this] { groupLostFocus(); },
                .validators = {boundedNumber(_maxLengths[size_t(index)] == portLength ? 65535 : 255)},
            },
            this);
    }
    if (_initialRange)
        fill(*_initialRange);
    for (int index = 0; index < boxCount; ++index) {
        _previousTexts[size_t(index)] = box(index);
        connect(_boxes[size_t(index)]->controller(), &UiTextEditingController::textChanged, this,
                [this, index] { boxChanged(index); });
    }
}

bool AppRangeController::hasError() const
{
    return _errorText || std::any_of(_boxes.begin(), _boxes.end(),
                                     [](const auto *box) { return box->error().has_value(); });
}

bool AppRangeController::isEmpty() const
{
    return std::all_of(_boxes.begin(), _boxes.end(), [](const auto *box) { return box->text().isEmpty(); });
}

void AppRangeController::setRangeName(std::optional<QString> name)
{
    _name.add(std::move(name));
    validate();
}

void AppRangeController::setEnabled(bool enabled)
{
    _enabled.add(enabled);
    validate();
}

void AppRangeController::setSelected(bool selected)
{
    _selected.add(selected);
    emit changed();
}

void AppRangeController::validate()
{
    _errorText.reset();
    makeRange(Messages::shown);
}

void AppRangeController::makeRange(Messages messages)
{
    if (_refusedEnd) {
        _range.reset();
        _errorText = _refusedEnd;
        emit changed();
        return;
    }
    if (!_edited && _range) {
        // Nothing typed since the range was made: a rename or switch keeps the range itself,
        // also one of a shape the boxes cannot write.
        _range = IpAddressRange(_range->start(), _range->end(), _name.value(), _enabled.value());
        emit changed();
        return;
    }
    const bool boxesValid =
        std::none_of(_boxes.begin(), _boxes.end(), [](const auto *box) { return box->error().has_value(); });
    const bool addressFilled = std::none_of(_boxes.begin(), _boxes.begin() + 4,
                                            [](const auto *box) { return box->text().isEmpty(); });
    _range.reset();
    if (boxesValid && addressFilled) {
        try {
            _range = createRange();
            _edited = false;
            _errorText.reset();
        } catch (const ValidationException &error) {
            if (messages == Messages::shown)
                _errorText = i18n::tr(error.message().value_or(QString()));
        } catch (...) { }
    }
    emit changed();
}

std::optional<QString> AppRangeController::filterEdit(int box, const QString &oldText, const QString &newText)
{
    // A key adds one character at most: more is a paste, over the box's text or its selection.
    if (newText.size() > portLength && newText.size() > oldText.size() + 1 && catchPaste(box, newText))
        return std::nullopt;
    if (_refusedEnd && box >= 4) {
        // The rest of a refused end address goes nowhere; shortening a box takes the end back.
        if (newText.size() >= oldText.size())
            return newText == oldText ? std::optional(newText) : std::nullopt;
        _refusedEnd.reset();
    } else if (_refusedEnd && newText != oldText) {
        _refusedEnd.reset(); // the start edited: the end is read against it again
    }
    if (box == boxCount - 1 && endHoldsLastOctets() && !oldText.isEmpty() &&
        newText == oldText + QLatin1Char('.') && !this->box(4).isEmpty())
        return wholeEndTyped();
    static const QRegularExpression disallowed(QStringLiteral("[^\\d.,\\-]"));
    static const QRegularExpression separators(QStringLiteral("[.,\\-]"));
    QString text = QString(newText).remove(disallowed).left(_maxLengths[size_t(box)]);
    // A look at the text as it stands (the field checks it as it loses the focus) is no typing.
    const bool advancedInto = _advancedInto == box;
    if (newText != oldText)
        _advancedInto.reset();
    if (!text.contains(separators))
        return text;
    // A separator never stays in a box: it submits the box, so that the next part goes to the
    // next box. Only in an empty box just reached because the box before it was full does it do
    // nothing, as the full box moved on in its place: "127." fills one box, not two, while the
    // second "-" of "1--90" submits the empty fifth box and puts 90 in the last.
    text.remove(separators);
    if (!text.isEmpty() || !advancedInto)
        QTimer::singleShot(0, this, [this, box] { moveOn(box); });
    return text;
}

std::optional<QString> AppRangeController::wholeEndTyped()
{
    if (const auto refusal = endNetworkRefusal(box(4), box(5))) {
        _refusedEnd = refusal;
        _advancedInto.reset();
        QTimer::singleShot(0, this, [this] { makeRange(Messages::kept); });
        return std::nullopt;
    }
    // The address's first two octets were the start's: the end's boxes take its last two, from
    // the first of them on. Emptying the last box steps back into the first.
    writeBoxes({{4, QString()}});
    return QString();
}

std::optional<QString> AppRangeController::endNetworkRefusal(const QString &first,
                                                             const QString &second) const
{
    const auto number = [](const QString &text) { return dart_text::intTryParse(text); };
    if (number(first) == number(box(0)) && number(second) == number(box(1)))
        return std::nullopt;
    return i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.end_beyond_network"),
                    {{QStringLiteral("end"), first + QLatin1Char('.') + second},
                     {QStringLiteral("start"), box(0) + QLatin1Char('.') + box(1)}});
}

bool AppRangeController::catchPaste(int box, const QString &pasted)
{
    static const QRegularExpression leading(QStringLiteral("^\\D*"));
    static const QRegularExpression spacedSeparator(QStringLiteral("\\s*([-~])\\s*"));
    const QString text =
        QString(pasted).remove(leading).replace(spacedSeparator, QStringLiteral("\\1")).trimmed();
    const address_text::Reading reading = address_text::read(text);
    if (reading.unreadableCount == 0 && reading.ranges.isEmpty())
        return false;
    std::optional<QString> refusal;
    if (!reading.unreadable.isEmpty()) {
        const auto &piece = reading.unreadable.front();
        refusal = i18n::tr(
            QStringLiteral("network_groups.dialogs.edit_group.ip_range.paste_not_read"),
            {{QStringLiteral("text"), piece.text}, {QStringLiteral("reason"), i18n::tr(piece.reason)}});
    } else if (reading.ranges.size() > 1) {
        refusal = i18n::tr(QStringLiteral("network_groups.dialogs.edit_group.ip_range.paste_several"),
                           {{QStringLiteral("text"), excerpt(text)}});
    } else if (const auto key = refusalKey(reading.ranges.front())) {
        refusal = i18n::tr(*key, {{QStringLiteral("text"), excerpt(text)}});
    }
    if (refusal) {
        QTimer::singleShot(0, this, [this, message = *refusal] {
            _errorText = message;
            emit changed();
        });
    } else {
        QTimer::singleShot(0, this, [this, box, range = reading.ranges.front()] {
            if (range.start() != range.end() || !placeAddress(box, range.start()))
                fillInputs(range);
        });
    }
    return true;
}

bool AppRangeController::placeAddress(int box, const DeviceIpAddress &address)
{
    if (!endHoldsLastOctets() || address.port())
        return false;
    const auto octets = address.octets();
    const auto text = [&](int index) { return QString::number(octets[size_t(index)]); };
    if (box < 4) {
        // A new start: the end's boxes stay as they are.
        writeBoxes({{0, text(0)}, {1, text(1)}, {2, text(2)}, {3, text(3)}});
    } else if (std::all_of(_boxes.begin(), _boxes.begin() + 4,
                           [](const auto *b) { return b->text().isEmpty(); })) {
        return false; // no start yet: the address is the start
    } else if (const auto refusal = endNetworkRefusal(text(0), text(1))) {
        _errorText = refusal;
        emit changed();
        return true;
    } else {
        writeBoxes({{4, text(2)}, {5, text(3)}});
    }
    _refusedEnd.reset();
    _edited = true;
    _errorText.reset();
    makeRange(Messages::kept);
    return true;
}

void AppRangeController::writeBoxes(const std::vector<std::pair<int, QString>> &texts)
{
    _filling = true;
    for (const auto &[index, text] : texts)
        setBox(index, text);
    _filling = false;
}

void AppRangeController::moveOn(int index)
{
    _boxes[size_t(index)]->submit();
    if (index + 1 >= boxCount)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(_boxes[size_t(index + 1)]->focusNode()->widget());
        edit && edit->hasFocus())
        edit->selectAll();
}

void AppRangeController::fillInputs(const IpAddressRange &range)
{
    _filling = true;
    fill(range);
    _filling = false;
    _refusedEnd.reset();
    _edited = true;
    makeRange(Messages::kept);
}

void AppRangeController::boxChanged(int index)
{
    UiInputController *box = _boxes[size_t(index)];
    const QString text = box->text();
    const QString previous = _previousTexts[size_t(index)];
    _previousTexts[size_t(index)] = text;
    if (_filling)
        return; // a whole range written at once moves no focus
    _edited = true;

    if (index > 0 && text.isEmpty() && !previous.isEmpty()) {
        UiFocusNode *back = _boxes[size_t(index - 1)]->focusNode();
        back->requestFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(back->widget()))
            edit->end(false);
    }
    // A full box moves on to the next; the last one keeps the focus, as what it holds may be
    // the start of a whole address (Tab or Enter leaves the row).
    if (text.size() == _maxLengths[size_t(index)] && !previous.isEmpty() && previous != text &&
        !box->validate() && index + 1 < boxCount) {
        moveOn(index);
        _advancedInto = index + 1;
    }
    makeRange(Messages::kept);
}

void AppRangeController::groupLostFocus()
{
    // The box that takes the focus hears of it after the one that lost it: look once both have.
    QTimer::singleShot(0, this, [this] {
        const bool focused = std::any_of(_boxes.begin(), _boxes.end(),
                                         [](const auto *box) { return box->focusNode()->hasFocus(); });
        if (!focused)
            validate();
    });
}

AppIpRangeInputController::AppIpRangeInputController(std::optional<IpAddressRange> range)
    : AppRangeController(std::move(range),
                         {octetLength, octetLength, octetLength, octetLength, octetLength, octetLength})
{
    build();
}

IpAddressRange AppIpRangeInputController::createRange() const
{
    const auto start = DeviceIpAddress::fromAddress(QStringList{box(0), box(1), box(2), box(3)}.join('.'));
    if (box(5).isEmpty())
        return IpAddressRange(start, start, nameSubject().value(), isEnabled());
    const QString third = box(4).isEmpty() ? box(2) : box(4);
    const auto end = DeviceIpAddress::fromAddress(QStringList{box(0), box(1), third, box(5)}.join('.'));
    return IpAddressRange(start, end, nameSubject().value(), isEnabled());
}

std::optional<QString> AppIpRangeInputController::refusalKey(const IpAddressRange &range) const
{
    const auto start = range.start().octets();
    const auto end = range.end().octets();
    if (!range.start().port() && !range.end().port() && start[0] == end[0] && start[1] == end[1])
        return std::nullopt;
    return QStringLiteral("network_groups.dialogs.edit_group.ip_range.paste_beyond_ip_row");
}

void AppIpRangeInputController::fill(const IpAddressRange &range)
{
    const QStringList parts = range.start().address().split(QRegularExpression(QStringLiteral("[.:]")));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        setBox(i, parts[i]);
    const auto &start = range.start();
    const auto &end = range.end();
    setBox(4, end.octets()[2] == start.octets()[2] ? QString() : lastOctet(end, 2));
    setBox(5, end.address() == start.address() ? QString() : lastOctet(end, 3));
}

AppPortRangeInputController::AppPortRangeInputController(std::optional<IpAddressRange> range)
    : AppRangeController(std::move(range),
                         {octetLength, octetLength, octetLength, octetLength, portLength, portLength})
{
    build();
}

IpAddressRange AppPortRangeInputController::createRange() const
{
    const QString address = QStringList{box(0), box(1), box(2), box(3)}.join('.');
    const auto start = DeviceIpAddress::fromAddress(address + QLatin1Char(':') + box(4));
    const auto end =
        box(5).isEmpty() ? start : DeviceIpAddress::fromAddress(address + QLatin1Char(':') + box(5));
    return IpAddressRange(start, end, nameSubject().value(), isEnabled());
}

std::optional<QString> AppPortRangeInputController::refusalKey(const IpAddressRange &range) const
{
    if (range.start().ipCode() == range.end().ipCode())
        return std::nullopt;
    return QStringLiteral("network_groups.dialogs.edit_group.ip_range.paste_beyond_port_row");
}

void AppPortRangeInputController::fill(const IpAddressRange &range)
{
    const QStringList parts = range.start().address().split(QRegularExpression(QStringLiteral("[.:]")));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        setBox(i, parts[i]);
    const auto &start = range.start();
    const auto &end = range.end();
    setBox(4, start.port() ? QString::number(*start.port()) : QString());
    setBox(5, !end.port() || end.port() == start.port() ? QString() : QString::number(*end.port()));
}
