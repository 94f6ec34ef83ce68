#pragma once

#include "extensions/ui_border_radius.h"
#include "popover_button.h"
#include "support/ui_layout_units.h"
#include "support/ui_themed_widget.h"
#include "ui_components/input/ui_input_controller.h"
#include "ui_components/input/ui_input_look.h"

#include <QPointer>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class UiInputField;
class UiMenuButton;
class UiText;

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
    };

    UiInput();
    explicit UiInput(Options options, QWidget *parent = nullptr);
    ~UiInput() override;

    UiInputController *controller() const { return m_controller; }
    QLineEdit *lineEdit() const { return m_edit; }
    UiInputField *field() const { return m_field; }
    // The menu of a field with a menu builder: the drop-down's, else the chevron's.
    UiMenuButton *menuButton() const { return m_dropDown ? m_dropDown : m_chevron; }
    bool isReadOnly() const { return m_options.readOnly; }
    void setReadOnly(bool readOnly);
    // The message shown under the field, if any.
    QString errorText() const;
    UiInputLook look() const;
    UiInputMetrics metrics() const;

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
    QWidget *buildInlineControl();
    void applyController();
    void applyTheme();
    void applyEnabled();
    UiBorderRadius radius() const;
    // A kit widget of the input's: it takes the input's own theme when one was given.
    template <typename W>
    W *kit(W *widget);

    Options m_options;
    QPointer<UiInputController> m_controller;
    QLineEdit *m_edit;
    QVBoxLayout *m_layout;
    UiText *m_label = nullptr;
    UiText *m_error;
    QWidget *m_errorBox;
    QPointer<QWidget> m_fieldHost; // the field, or the drop-down menu button around it
    UiInputField *m_field = nullptr;
    QHBoxLayout *m_fieldLayout = nullptr;
    UiLayoutUnits m_units;      // of the parts kept for good
    UiLayoutUnits m_fieldUnits; // of the field, made anew with it
    QWidget *m_addonBox = nullptr;
    UiMenuButton *m_chevron = nullptr;
    UiMenuButton *m_dropDown = nullptr;
    std::function<void()> m_openDropDown;
    bool m_syncing = false;
    bool m_autofocusDone = false;
};
