#pragma once

#include "app_infrastructure/app_controller.h"
#include "models/farm/ip_address_range.h"
#include "ui_components/input/ui_input_controller.h"

#include "util/streams/stream_subject.h"
#include <QWidget> // the boxes' focus nodes point at widgets

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One range row of the group editor: six chained number boxes that make an address range, with
// the row's name, enabled and selected flags.
//
// The boxes move the focus on by themselves (a full box, a typed separator) and back (a box
// emptied); a box reached so has its text selected, so that typing replaces it. A range text
// pasted into a box fills all six, and one the row cannot hold (an end in another /16 network,
// a network mask, two ranges) leaves the boxes as they were and says why under the row. A whole
// address typed or pasted into the end of an IP row is read as that address: its last two
// octets when its first two are the start's, else the row refuses it with a message and takes
// no more of it until the end is edited back. The row makes its range anew
// at every change of a box, so that what the dialog may save follows each keystroke; why a range
// cannot be made shows only once the focus has left all six boxes (or when the row is renamed or
// switched), not while an address is half typed. A stored range keeps its exact value until a
// box is edited.
class AppRangeController : public AppChangeNotifier {
public:
    static constexpr int boxCount = 6;

    ~AppRangeController() override;

    const std::array<UiInputController *, boxCount> &controllers() const { return _boxes; }
    int maxLength(int box) const { return _maxLengths[size_t(box)]; }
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
    // What box `box` holds when the user turns `oldText` into `newText`; none keeps the old
    // text. A pasted range fills the row on the next turn of the loop.
    std::optional<QString> filterEdit(int box, const QString &oldText, const QString &newText);
    // Puts the range's parts into the boxes.
    void fillInputs(const IpAddressRange &range);

protected:
    AppRangeController(std::optional<IpAddressRange> range, std::array<int, boxCount> maxLengths);
    // Creates the boxes and fills them from the initial range; subclasses call it last.
    void build();
    QString box(int index) const { return _boxes[size_t(index)]->text(); }
    void setBox(int index, const QString &text) { _boxes[size_t(index)]->controller()->setText(text); }

    virtual IpAddressRange createRange() const = 0;
    virtual void fill(const IpAddressRange &range) = 0;
    // Why the row cannot hold `range` (a translation key with the range as {text}); none when
    // it can.
    virtual std::optional<QString> refusalKey(const IpAddressRange &range) const = 0;
    // Whether boxes 5 and 6 are the end address's last two octets, its first two being the
    // start's.
    virtual bool endHoldsLastOctets() const { return false; }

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
    // A '.' typed after the end's second box of an IP row: what the end's boxes hold is the
    // start of a whole address. Returns the last box's new text, or none to refuse the key.
    std::optional<QString> wholeEndTyped();
    // Why an end in the network first.second cannot end this row; none when it is the start's.
    std::optional<QString> endNetworkRefusal(const QString &first, const QString &second) const;
    // Writes boxes without the moves of the focus that typing makes.
    void writeBoxes(const std::vector<std::pair<int, QString>> &texts);
    // Submits box `index`; the box it moves to has its text selected.
    void moveOn(int index);
    void boxChanged(int index);
    void groupLostFocus();

    std::optional<IpAddressRange> _initialRange;
    std::array<int, boxCount> _maxLengths;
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
    // Why the whole end address being typed was refused: the row holds no range and its end
    // takes no more keys until one of its boxes is shortened or the start is edited.
    std::optional<QString> _refusedEnd;
};

// A row of addresses in one /16 network: the start's four octets, then the end's third and
// fourth (an empty third keeps the start's; an empty fourth makes one address).
class AppIpRangeInputController : public AppRangeController {
public:
    explicit AppIpRangeInputController(std::optional<IpAddressRange> range = std::nullopt);

protected:
    IpAddressRange createRange() const override;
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
    IpAddressRange createRange() const override;
    void fill(const IpAddressRange &range) override;
    std::optional<QString> refusalKey(const IpAddressRange &range) const override;
};
