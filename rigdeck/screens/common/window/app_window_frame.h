#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/window/window_manager.h"
#include "theme/ui_theme.h"
#include "util/streams/stream_subject.h"

#include <QWidget>
#include <functional>
#include <memory>

class PreferenceStore;

// Wraps everything the frameless window shows. While the window is a normal one it draws a
// one-pixel border with rounded corners (radius 6, the theme's first line colour) and clips
// the content to them, and its edges resize the window by an 8 px grip; maximised or full
// screen it has neither.
//
// It keeps the window's position, size and states in the preference store for the next start:
// every window event (re)starts a 500 ms timer, and when it fires the state is written once.
// Closing the window writes at once, and so does the frame's end while a save is pending.
class AppWindowFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int resizeGrip = 8;
    static constexpr double cornerRadius = 6;
    static constexpr std::chrono::milliseconds saveDelay{500};

    using StoreOpener = std::function<std::unique_ptr<PreferenceStore>()>;

    // `child` fills the frame; `warmUpDone` says whether the window has been set up.
    AppWindowFrame(UiThemePtr theme, WindowManager &windowManager, bool warmUpDone,
                   std::shared_ptr<AppClock> clock = AppClock::system(), StoreOpener openStore = {},
                   QWidget *parent = nullptr);
    ~AppWindowFrame() override;

    // The frame is built again with the warm-up's state: when the window has just been set up,
    // the states are read anew.
    void setWarmUpDone(bool done);
    void setChild(QWidget *child);

    const StreamSubject<bool> &isMaximizedSubject() const { return _isMaximized; }
    const StreamSubject<bool> &isFullScreenSubject() const { return _isFullScreen; }
    // Maximised or full screen: no border, no corners, no grip.
    bool isFlat() const { return _isMaximized.value() || _isFullScreen.value(); }
    // The edges whose grip holds `position` (in the frame's coordinates).
    Qt::Edges gripEdges(QPoint position) const;

    WindowManager &windowManager() const { return _windowManager; }
    // The frame around `widget`, or null.
    static AppWindowFrame *of(const QWidget *widget);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onWindowEvent(WindowEvent event);
    void readStates();
    void scheduleSave();
    void saveNow();
    void updateShape();

    UiThemePtr _theme;
    WindowManager &_windowManager;
    bool _warmUpDone;
    std::shared_ptr<AppClock> _clock;
    StoreOpener _openStore;
    StreamSubject<bool> _isMaximized{false};
    StreamSubject<bool> _isFullScreen{false};
    std::unique_ptr<ClockTimer> _pendingSave;
    QWidget *_child = nullptr;
    QWidget *_border;
};
