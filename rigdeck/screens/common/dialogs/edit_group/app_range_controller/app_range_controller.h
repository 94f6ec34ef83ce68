#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/ip_address_range.h"
#include "ui_components/input/ui_input_controller.h"

#include "util/streams/stream_subject.h"
#include <QStringList>
#include <QWidget> // the boxes' focus nodes point at widgets

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One range row of the group editor: six chained number boxes that make an address range, with
// the row's name, enabled and selected flags.
//
// What the boxes spell is read as address text is everywhere (address_text): a row holds the
// range its text writes, typed or pasted, or it says why it holds none; it never holds another.
// Typing moves along the boxes as the text goes: a full box moves on, a separator moves to the
// box its text continues in (an IP row's "-" to the end's last box, each '.' typed there taking
// the end's group before it into the box before it), and a box reached so has its text
// selected, so that typing over a stored range replaces it. A key that makes no range of the
// text typed (a second "-", a fifth group, a letter, a digit past a full box, an end in
// another /16 network) is refused with a message under the row, and the row takes none of the
// keys after it until a box is shortened or one before it is edited. A range text pasted into
// a box fills all six, and one the row cannot hold leaves the boxes as they were and says why.
// The row makes its range anew at every change of a box, so that what the dialog may save
// follows each keystroke; why a range cannot be made shows once the focus has left all six
// boxes (or when the row is renamed or switched), not while an address is half typed. A stored
// range keeps its exact value until a box is edited.
class AppRangeController : public AppChangeNotifier {
public:
    static constexpr int boxCount = 6;

    // What a separator typed into a box does.
    enum class KeyStep {
        next,     // moves on to the next box
        endStart, // the end follows: it is typed into the last box
        endGroup, // the end's group typed so far goes to the box before
        refused,  // makes no range
    };
    struct BoxKeys {
        int maxLength;
        bool movesOnWhenFull;
        KeyStep dot;  // '.', and ',' as a keypad types it
        KeyStep dash; // '-' or '~'
        KeyStep colon;
    };
    using RowKeys = std::array<BoxKeys, boxCount>;

    ~AppRangeController() override;

    const std::array<UiInputController *, boxCount> &controllers() const { return _boxes; }
    int maxLength(int box) const { return _keys[size_t(box)].maxLength; }
    const std::optional<IpAddressRange> &initialRange() const { return _initialRange; }
    // The valid range of the row, or none.
    const std::optional<IpAddressRange> &range() const { return _range; }
    // Why the last creation of the range failed.
    const std::optional<QString> &errorText() const { return _errorText; }
    // The row or one of its boxes shows a message.
    bool hasError() const;
    bool isEmpty() const;

    const StreamSubject<std::optional<QString>> &nameSubject() const { return _name; }
    const StreamSubject<bool> &enabledSubject() const { return _enabled; }
    const StreamSubject<bool> &selectedSubject() const { return _selected; }
    bool isEnabled() const { return _enabled.value(); }
    bool isSelected() const { return _selected.value(); }

    void setRangeName(std::optional<QString> name);
    void setEnabled(bool enabled);
    void setSelected(bool selected);

    // Makes the row's range again (see the class comment).
    void validate();
    // A key other than a digit typed into box `box`, before the box sees it: whether the row took
    // it (a separator moves the focus at once, before the next key comes).
    bool keyPressed(int box, QChar key);
    // What box `box` holds when the user turns `oldText` into `newText`; none keeps the old
    // text. A pasted range fills the row on the next turn of the loop.
    std::optional<QString> filterEdit(int box, const QString &oldText, const QString &newText);
    // Puts the range's parts into the boxes.
    void fillInputs(const IpAddressRange &range);

protected:
    AppRangeController(std::optional<IpAddressRange> range, const RowKeys &keys);
    // Creates the boxes and fills them from the initial range; subclasses call it last.
    void build();
    QString box(int index) const { return _boxes[size_t(index)]->text(); }
    void setBox(int index, const QString &text) { _boxes[size_t(index)]->controller()->setText(text); }

    // The range text the boxes spell, read as a typed or pasted one is.
    virtual QString spelledRange() const = 0;
    // The text typed up to box `box`, with `text` in it: what a refused key would have made.
    virtual QString spelledUpTo(int box, const QString &text) const = 0;
    // The start's boxes up to box `box` joined by '.', with `text` in box `box`.
    QString spelledStart(int box, const QString &text) const;
    // The translation key that says how a range is typed in this row, with the text as {text}.
    virtual QString typedRefusalKey() const = 0;
    virtual void fill(const IpAddressRange &range) = 0;
    // Why the row cannot hold `range` (a translation key with the range as {text}); none when
    // it can.
    virtual std::optional<QString> refusalKey(const IpAddressRange &range) const = 0;
    // Whether boxes 5 and 6 are the end address's last two octets, its first two being the
    // start's.
    virtual bool endHoldsLastOctets() const { return false; }
    // The end's groups typed before the two that its boxes show (see takeEndGroup).
    const QStringList &endGroupsTaken() const { return _endGroupsTaken; }

private:
    // Whether a range that cannot be made says why (a validation) or leaves the message as it is
    // (typing); a range made clears it.
    enum class Messages { shown, kept };
    void makeRange(Messages messages);
    // Takes a text pasted into box `box` when it holds an address: fills the row on the next
    // turn of the loop, or says why not. False for a text with no address, which is typed.
    bool catchPaste(int box, const QString &pasted);
    // Puts a single pasted address into the start's or the end's boxes of an IP row; false
    // when it makes the whole row.
    bool placeAddress(int box, const DeviceIpAddress &address);
    IpAddressRange createRange() const;
    // Refuses the keys typed into box `box` from now on, saying `message`.
    void refuseTyping(int box, const QString &message);
    // The message that a key typed into box `box` making `text` of it is refused.
    QString typedRefusal(int box, const QString &text) const;
    // A "-" after the start of an IP row: the end is typed anew into the last box.
    void startEnd();
    // A '.' typed into the last box of an IP row holding `group`: the end has one more group.
    // The box before takes it, and the group that box held is kept apart: an end of three or
    // four groups begins with the start's octets, which the boxes do not show. Refused when
    // those are not the start's.
    void takeEndGroup(const QString &group);
    // Whether first.second is the start's network.
    bool inStartNetwork(const QString &first, const QString &second) const;
    // Says that the range `text` ends outside the start's network.
    QString endBeyondNetwork(const QString &text) const;
    // Why the end typed, three groups of it, is not in the start's network; none when it is.
    std::optional<QString> endGroupsRefusal() const;
    // Selects the text of box `index` when it has the focus.
    void selectBox(int index);
    // Writes boxes without the moves of the focus that typing makes.
    void writeBoxes(const std::vector<std::pair<int, QString>> &texts);
    // Submits box `index`; the box it moves to has its text selected.
    void moveOn(int index);
    void boxChanged(int index);
    void groupLostFocus();

    std::optional<IpAddressRange> _initialRange;
    RowKeys _keys;
    std::array<UiInputController *, boxCount> _boxes{};
    std::array<QString, boxCount> _previousTexts;
    StreamSubject<std::optional<QString>> _name;
    StreamSubject<bool> _enabled;
    StreamSubject<bool> _selected{false};
    std::optional<QString> _errorText;
    std::optional<IpAddressRange> _range;
    // Whether a box changed since the range was last made from the boxes.
    bool _edited = false;
    // While a pasted range is written into the boxes.
    bool _filling = false;
    // The box that the box before it, once full, has just moved on to; none once anything else
    // was typed.
    std::optional<int> _advancedInto;
    // What typing was refused from which box on: the row holds no range, and those boxes take no
    // more keys until one of them is shortened or a box before them is edited.
    struct Refusal {
        int box;
        QString message;
    };
    std::optional<Refusal> _refused;
    QStringList _endGroupsTaken;
};

// A row of addresses in one /16 network: the start's four octets, then the end's third and
// fourth (an empty third keeps the start's; an empty fourth makes one address).
class AppIpRangeInputController : public AppRangeController {
public:
    explicit AppIpRangeInputController(std::optional<IpAddressRange> range = std::nullopt);

protected:
    QString spelledRange() const override;
    QString spelledUpTo(int box, const QString &text) const override;
    QString typedRefusalKey() const override;
    void fill(const IpAddressRange &range) override;
    std::optional<QString> refusalKey(const IpAddressRange &range) const override;
    bool endHoldsLastOctets() const override { return true; }
};

// A row of one address with one port or a run of ports: the address's four octets, then the
// first and the last port.
class AppPortRangeInputController : public AppRangeController {
public:
    explicit AppPortRangeInputController(std::optional<IpAddressRange> range = std::nullopt);

protected:
    QString spelledRange() const override;
    QString spelledUpTo(int box, const QString &text) const override;
    QString typedRefusalKey() const override;
    void fill(const IpAddressRange &range) override;
    std::optional<QString> refusalKey(const IpAddressRange &range) const override;
};
