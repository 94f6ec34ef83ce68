#pragma once

#include "support/ui_layout_units.h"
#include "support/ui_themed_widget.h"
#include "ui_components/dialog/ui_dialog_options.h"

class QVBoxLayout;
class UiButton;

// The framed box of a dialog: an optional header (icon, title, suffix), the content, an
// optional footer under a rule, and a close button in the top right corner. The keyboard
// visits the content first, then the footer, the header and last the close button.
class UiDialogWrapper : public UiThemedWidget {
    Q_OBJECT

public:
    UiDialogWrapper(const UiDialogOptions &options, const UiDialogBuilder &builder,
                    const UiDialogBuilder &footerBuilder, UiDialogClose close, QWidget *parent = nullptr);

    QWidget *header() const { return _header; }
    QWidget *content() const { return _content; }
    QWidget *footer() const { return _footer; }
    UiButton *closeButton() const { return _closeButton; }
    UiBoxDecoration decoration() const;

    // Chains the focus through content, footer, header and close button.
    void orderFocus();
    // Gives the keyboard to the options' default control, when it is there and takes it.
    void focusDefaultControl();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    class FooterBox;

    QWidget *buildHeader();
    void placeCloseButton();

    UiDialogOptions _options;
    QVBoxLayout *_column;
    QWidget *_header = nullptr;
    QWidget *_titleIcon = nullptr;
    QWidget *_content;
    QWidget *_footer = nullptr;
    QWidget *_footerContent = nullptr;
    UiButton *_closeButton;
    UiLayoutUnits _units;
};
