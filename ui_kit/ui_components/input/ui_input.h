#pragma once

#include "popover_button.h"
#include "support/ui_layout_units.h"
#include "support/ui_themed_widget.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/input/ui_input_look.h"
#include "ui_components/text/ui_text_span.h"
#include "ui_extensions/ui_border_radius.h"

#include <QPointer>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class UiInputField;
class UiMenuButton;
class UiText;

// An input's text as rich text: the colours of its pieces are drawn in the field. Asked again
// whenever the text changes.
using UiInputSpans = std::function<UiTextSpan(const QString &text)>;

// Every text field of the GUI: a themed single-line field over a controller that keeps its
// text, focus and validation message. The field shows the message under itself and turns
// red while there is one. A focused field ends with a length counter and clear button, or the
// eye of a password field. A trailing segment can hold an addon (a unit, a button) and the
// chevron of a menu; a read-only field with a menu is a drop-down that opens the menu when
// clicked or when Space or Enter is released on it.
class UiInput : public UiThemedWidget {
    Q_OBJECT

public:
    using MenuBuilder = std::function<QWidget *(const PopoverMenuContentBuilderParams &)>;

    struct Options {
        // Else the input makes one of its own.
        UiInputController *controller = nullptr;
        bool readOnly = false;
        // The input takes ownership of addon, prefix and suffix.
        QWidget *addon = nullptr;
        std::optional<QMarginsF> addonPadding; // 3·u2 left and right when absent
        QWidget *prefix = nullptr;
        // Shown after the text in place of the counter or the password eye.
        QWidget *suffix = nullptr;
        QString label;       // above the field, and inside it while empty
        QString inlineLabel; // inside the empty field instead of the label
        QString placeholder;
        bool autofocus = false;
        std::optional<UiTextStyle> textStyle;
        std::optional<double> verticalPadding;
        MenuBuilder menuBuilder;
        bool hideControls = false;
        bool borderless = false;
        UiThemePtr theme;
        std::optional<QColor> fillColor;
        Qt::Alignment textAlign = Qt::AlignLeft;
        std::optional<UiAlignment> groupAlignment;
        bool hideErrorText = false;
        UiInputSpans spans;
    };

    UiInput();
    explicit UiInput(Options options, QWidget *parent = nullptr);
    ~UiInput() override;

    UiInputController *controller() const { return _controller; }
    QLineEdit *lineEdit() const { return _edit; }
    UiInputField *field() const { return _field; }
    // The menu of a field with a menu builder: the drop-down's, else the chevron's.
    UiMenuButton *menuButton() const { return _dropDown ? _dropDown : _chevron; }
    // The label above the field (and inside it while empty), for an input made with one.
    void setLabel(const QString &label);
    QString label() const { return _options.label; }
    bool isReadOnly() const { return _options.readOnly; }
    void setReadOnly(bool readOnly);
    // The message shown under the field, if any.
    QString errorText() const;
    UiInputLook look() const;
    UiInputMetrics metrics() const;
    // Asks the spans again (their colours may follow more than the text).
    void refreshSpans();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void themeChanged() override;

private:
    bool isDropDown() const;
    // Builds the parts that depend on read-only and the menu; keeps the text field and the
    // caller's widgets.
    void buildField();
    QWidget *buildTrailingSegment();
    // Marks the row of a drop-down's menu that reads what the field shows as its current choice.
    QWidget *markCurrentChoice(QWidget *menu) const;
    QWidget *buildInlineControl();
    void applyController();
    void applyTheme();
    void applyEnabled();
    void applySelection();
    void reportSelection();
    UiBorderRadius radius() const;
    // A kit widget of the input's: it takes the input's own theme when one was given.
    template <typename W>
    W *kit(W *widget);

    Options _options;
    QPointer<UiInputController> _controller;
    QLineEdit *_edit;
    QVBoxLayout *_layout;
    UiText *_label = nullptr;
    UiText *_error;
    QWidget *_errorBox;
    QPointer<QWidget> _fieldHost; // the field, or the drop-down menu button around it
    UiInputField *_field = nullptr;
    QHBoxLayout *_fieldLayout = nullptr;
    UiLayoutUnits _units;      // of the parts kept for good
    UiLayoutUnits _fieldUnits; // of the field, made anew with it
    QWidget *_addonBox = nullptr;
    UiMenuButton *_chevron = nullptr;
    UiMenuButton *_dropDown = nullptr;
    std::function<void()> _openDropDown;
    bool _syncing = false;
    bool _autofocusDone = false;
};
