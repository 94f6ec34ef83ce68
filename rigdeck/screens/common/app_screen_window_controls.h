#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QAbstractButton>

class AppWindowFrame;

// The window's caption buttons: minimise, maximise (restore while the nearest frame says the
// window is maximised) and close, in a row 55 high after a gap of 10, in the theme's
// brightness. They act through the frame's window manager.
class AppScreenWindowControls : public UiThemedWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 55;
    static constexpr int buttonWidth = 60;

    explicit AppScreenWindowControls(QWidget *parent = nullptr);

    enum class Kind { minimize, maximize, restore, close };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void attach();

    class CaptionButton;
    CaptionButton *_minimize;
    CaptionButton *_maximize;
    CaptionButton *_close;
    AppWindowFrame *_frame = nullptr;
    Subscription _maximized;
};
