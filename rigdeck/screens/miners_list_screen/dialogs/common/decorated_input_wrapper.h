#pragma once

#include "support/ui_themed_widget.h"
#include "ui_components/autocomplete/ui_autocomplete_input.h"

#include <QPointer>
#include <functional>

class QLabel;
class UiInput;
class UiInputController;
struct UiColorSet;

// A framed text input with suggestions under it and its validation message below the frame
// (red, at most two lines). The frame is drawn in the first tint of a colour set, so that the
// input's colour ties it to a part of the example file name.
class DecoratedInputWrapper : public UiThemedWidget {
    Q_OBJECT

public:
    // Picks the frame's colour set from the theme.
    using FrameColor = std::function<const UiColorSet &(const UiTheme &)>;

    // The controller stays its owner's.
    DecoratedInputWrapper(UiInputController *controller, QString label, FrameColor frameColor,
                          UiAutocompleteInput::OptionsBuilder suggestions, QWidget *parent = nullptr);
    ~DecoratedInputWrapper() override;

    UiInput *input() const { return _input; }
    UiAutocompleteInput *autocomplete() const { return _autocomplete; }
    QString errorText() const;

protected:
    void themeChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showError();

    QPointer<UiInputController> _controller;
    FrameColor _frameColor;
    QWidget *_frame;
    UiInput *_input = nullptr;
    UiAutocompleteInput *_autocomplete;
    QLabel *_error;
};
