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

bool sameNumber(const QString &a, const QString &b)
{
    const auto number = dart_text::intTryParse(a);
    return number && number == dart_text::intTryParse(b);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

using KeyStep = AppRangeController::KeyStep;

KeyStep stepOf(const AppRangeController::BoxKeys &keys, QChar key)
{
    if (key == u'.' || key == u',')
        return keys.dot;
    if (key == u'-' || key == u'~')
        return keys.dash;
    if (key == u':')
        return keys.colon;
    return KeyStep::refused;
}

// The text an edit put in place of what it replaced (the selected text, or nothing).
QString insertedText(const QString &oldText, const QString &newText)
{
    qsizetype prefix = 0;
    while (prefix < oldText.size() && prefix < newText.size() && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldText.size() - prefix && suffix < newText.size() - prefix &&
           oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    return newText.mid(prefix, newText.size() - prefix - suffix);
}

constexpr AppRangeController::BoxKeys startOctet{octetLength, true, KeyStep::next, KeyStep::refused,
                                                 KeyStep::refused};

// The start, then the end's third and fourth octets: "-" after the start goes to the end's last
// box, as "10.0.0.1-254" ends at 254; the end's further groups come before it with each '.'.
constexpr AppRangeController::RowKeys ipRowKeys{{
    startOctet,
    startOctet,
    startOctet,
    {octetLength, false, KeyStep::refused, KeyStep::endStart, KeyStep::refused},
    {octetLength, true, KeyStep::next, KeyStep::refused, KeyStep::refused},
    {octetLength, false, KeyStep::endGroup, KeyStep::refused, KeyStep::refused},
}};

// The address, ':' and the first port, "-" and the last.
constexpr AppRangeController::RowKeys portRowKeys{{
    startOctet,
    startOctet,
    startOctet,
    {octetLength, true, KeyStep::refused, KeyStep::refused, KeyStep::next},
    {portLength, true, KeyStep::refused, KeyStep::next, KeyStep::refused},
    {portLength, false, KeyStep::refused, KeyStep::refused, KeyStep::refused},
}};

} // namespace

AppRangeController::AppRangeController(std::optional<IpAddressRange> range, const RowKeys &keys)
    : _initialRange(range), _keys(keys), _name(range ? range->name() : std::nullopt),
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
                .validators = {boundedNumber(maxLength(index) == portLength ? 65535 : 255)},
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
    if (_refused) {
        _range.reset();
        _errorText = _refused->message;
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
        if (const auto refusal = endGroupsRefusal()) {
            if (messages == Messages::shown)
                _errorText = refusal;
        } else {
            try {
                _range = createRange();
                _edited = false;
                _errorText.reset();
            } catch (const ValidationException &error) {
                if (messages == Messages::shown)
                    _errorText = i18n::tr(error.message().value_or(QString()));
            }
        }
    }
    emit changed();
}

IpAddressRange AppRangeController::createRange() const
{
    auto read = address_text::readRange(spelledRange());
    if (const auto *reason = std::get_if<QString>(&read))
        throw ValidationException(*reason);
    const auto &range = std::get<IpAddressRange>(read);
    return IpAddressRange(range.start(), range.end(), _name.value(), _enabled.value());
}

std::optional<QString> AppRangeController::filterEdit(int box, const QString &oldText, const QString &newText)
{
    // A key adds one character at most: more is a paste, over the box's text or its selection.
    if (newText.size() > portLength && newText.size() > oldText.size() + 1 && catchPaste(box, newText))
        return std::nullopt;
    if (_refused) {
        // The rest of a refused text goes nowhere; shortening a box takes it back, and so does
        // editing a box before it.
        if (box >= _refused->box && newText.size() >= oldText.size())
            return newText == oldText ? std::optional(newText) : std::nullopt;
        _refused.reset();
    }
    if (newText == oldText)
        return newText; // a look at the text as it stands (the field checks it as it loses the focus)
    const QString inserted = insertedText(oldText, newText);
    if (inserted.size() == 1 && !isDigit(inserted.front())) {
        // Keys come to keyPressed first; this one came otherwise (an input method).
        keyPressed(box, inserted.front());
        return std::nullopt;
    }
    _advancedInto.reset();
    if (inserted.size() == 1 && newText.size() > maxLength(box)) {
        refuseTyping(box, typedRefusal(box, newText)); // a digit past a full box
        return std::nullopt;
    }
    if (std::all_of(inserted.begin(), inserted.end(), isDigit) && newText.size() <= maxLength(box))
        return newText; // a deletion, or digits that fit
    // A short paste of anything else writes no range.
    QTimer::singleShot(0, this, [this, message = typedRefusal(box, newText)] {
        _errorText = message;
        emit changed();
    });
    return std::nullopt;
}

bool AppRangeController::keyPressed(int box, QChar key)
{
    if (isDigit(key))
        return false; // the box takes it, as filterEdit says
    if (_refused && box >= _refused->box)
        return true;
    _refused.reset();
    // The box a full one has just moved on to, empty or with all its text selected: a separator
    // typed now belongs to the full box, which has already moved on.
    const QString text = this->box(box);
    const auto *edit = qobject_cast<const QLineEdit *>(_boxes[size_t(box)]->focusNode()->widget());
    const bool advancedInto =
        _advancedInto == box && (text.isEmpty() || (edit && edit->selectedText() == text));
    _advancedInto.reset();
    const int at = advancedInto ? box - 1 : box;
    switch (stepOf(_keys[size_t(at)], key)) {
    case KeyStep::next:
        if (!advancedInto)
            moveOn(box);
        return true;
    case KeyStep::endStart:
        if (std::none_of(_boxes.begin(), _boxes.begin() + 4,
                         [](const auto *b) { return b->text().isEmpty(); })) {
            startEnd();
            return true;
        }
        break;
    case KeyStep::endGroup:
        if (!text.isEmpty()) {
            takeEndGroup(text);
            return true;
        }
        break;
    case KeyStep::refused:
        break;
    }
    refuseTyping(at, typedRefusal(at, this->box(at) + key));
    return true;
}

void AppRangeController::refuseTyping(int box, const QString &message)
{
    _refused = Refusal{box, message};
    _advancedInto.reset();
    // Told on the next turn of the loop: a refusal met inside a box's own check of its text
    // must not have the row's views change under it.
    QTimer::singleShot(0, this, [this] { makeRange(Messages::kept); });
}

QString AppRangeController::typedRefusal(int box, const QString &text) const
{
    return i18n::tr(typedRefusalKey(), {{QStringLiteral("text"), spelledUpTo(box, text)}});
}

QString AppRangeController::spelledStart(int box, const QString &text) const
{
    QStringList parts;
    for (int index = 0; index <= std::min(box, 3); ++index)
        parts << (index == box ? text : this->box(index));
    return parts.join(QLatin1Char('.'));
}

void AppRangeController::startEnd()
{
    if (_boxes[3]->validate()) {
        emit changed(); // a bad octet keeps the focus and says why, as a submit does
        return;
    }
    _endGroupsTaken.clear();
    writeBoxes({{4, QString()}, {5, QString()}});
    _edited = true;
    _boxes[5]->focusNode()->requestFocus();
    makeRange(Messages::kept);
}

void AppRangeController::takeEndGroup(const QString &group)
{
    QStringList taken = _endGroupsTaken;
    if (!box(4).isEmpty())
        taken << box(4);
    // An end of three groups begins with the start's second octet, one of four with its first
    // two; which one it is shows only as the end is finished.
    const bool fits = taken.size() < 2
                          ? taken.isEmpty() || sameNumber(taken[0], box(0)) || sameNumber(taken[0], box(1))
                          : taken.size() == 2 && inStartNetwork(taken[0], taken[1]);
    if (!fits) {
        const QString typed = group + QLatin1Char('.');
        refuseTyping(5, taken.size() > 2 ? typedRefusal(5, typed) : endBeyondNetwork(spelledUpTo(5, typed)));
        return;
    }
    _endGroupsTaken = taken;
    writeBoxes({{4, group}, {5, QString()}});
    _edited = true;
    makeRange(Messages::kept);
}

bool AppRangeController::inStartNetwork(const QString &first, const QString &second) const
{
    return sameNumber(first, box(0)) && sameNumber(second, box(1));
}

QString AppRangeController::endBeyondNetwork(const QString &text) const
{
    return i18n::tr(
        QStringLiteral("network_groups.dialogs.edit_group.ip_range.end_beyond_network"),
        {{QStringLiteral("text"), text}, {QStringLiteral("start"), box(0) + QLatin1Char('.') + box(1)}});
}

std::optional<QString> AppRangeController::endGroupsRefusal() const
{
    if (_endGroupsTaken.size() != 1 || sameNumber(_endGroupsTaken[0], box(1)))
        return std::nullopt;
    return endBeyondNetwork(spelledUpTo(5, box(5)));
}

bool AppRangeController::catchPaste(int box, const QString &pasted)
{
    const QString text = pasted.trimmed();
    const address_text::Reading reading = address_text::read(text);
    if (reading.unreadableCount == 0 && reading.ranges.isEmpty())
        return false;
    _refused.reset(); // the row is written anew, or says why not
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
    } else if (!inStartNetwork(text(0), text(1))) {
        _errorText = endBeyondNetwork(spelledStart(3, this->box(3)) + QLatin1Char('-') + address.toString());
        emit changed();
        return true;
    } else {
        writeBoxes({{4, text(2)}, {5, text(3)}});
    }
    _refused.reset();
    _endGroupsTaken.clear();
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
    if (index + 1 < boxCount)
        selectBox(index + 1);
}

void AppRangeController::selectBox(int index)
{
    if (auto *edit = qobject_cast<QLineEdit *>(_boxes[size_t(index)]->focusNode()->widget());
        edit && edit->hasFocus())
        edit->selectAll();
}

void AppRangeController::fillInputs(const IpAddressRange &range)
{
    _filling = true;
    fill(range);
    _filling = false;
    _refused.reset();
    _endGroupsTaken.clear();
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
    if (index < boxCount - 1)
        _endGroupsTaken.clear(); // the end's boxes read as they stand

    if (index > 0 && text.isEmpty() && !previous.isEmpty()) {
        UiFocusNode *back = _boxes[size_t(index - 1)]->focusNode();
        back->requestFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(back->widget()))
            edit->end(false);
    }
    // A full box moves on to the next where the text goes on there; the start's last box and
    // the last one keep the focus, as a separator says what follows (Tab or Enter leaves the
    // row).
    if (_keys[size_t(index)].movesOnWhenFull && text.size() == maxLength(index) && !previous.isEmpty() &&
        previous != text && !box->validate() && index + 1 < boxCount) {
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
    : AppRangeController(std::move(range), ipRowKeys)
{
    build();
}

QString AppIpRangeInputController::spelledRange() const
{
    const QString start = spelledStart(3, box(3));
    if (box(5).isEmpty())
        return start;
    return start + QLatin1Char('-') + (box(4).isEmpty() ? box(2) : box(4)) + QLatin1Char('.') + box(5);
}

QString AppIpRangeInputController::spelledUpTo(int box, const QString &text) const
{
    if (box < 4)
        return spelledStart(box, text);
    QStringList end = endGroupsTaken();
    if (box == 5 && !this->box(4).isEmpty())
        end << this->box(4);
    end << text;
    return spelledStart(3, this->box(3)) + QLatin1Char('-') + end.join(QLatin1Char('.'));
}

QString AppIpRangeInputController::typedRefusalKey() const
{
    return QStringLiteral("network_groups.dialogs.edit_group.ip_range.typed_not_ip_range");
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
    : AppRangeController(std::move(range), portRowKeys)
{
    build();
}

QString AppPortRangeInputController::spelledRange() const
{
    const QString address = spelledStart(3, box(3));
    const QString start = box(4).isEmpty() ? address : address + QLatin1Char(':') + box(4);
    if (box(5).isEmpty())
        return start;
    // The end in full: "10.0.0.5-90" would be an end address, not a port.
    return start + QLatin1Char('-') + address + QLatin1Char(':') + box(5);
}

QString AppPortRangeInputController::spelledUpTo(int box, const QString &text) const
{
    if (box < 4)
        return spelledStart(box, text);
    const QString address = spelledStart(3, this->box(3)) + QLatin1Char(':');
    return box == 4 ? address + text : address + this->box(4) + QLatin1Char('-') + text;
}

QString AppPortRangeInputController::typedRefusalKey() const
{
    return QStringLiteral("network_groups.dialogs.edit_group.ip_range.typed_not_port_range");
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
