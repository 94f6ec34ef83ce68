#pragma once

#include "models/notification_service/app_notification.h"
#include "support/ui_themed_widget.h"
#include "theme/ui_color_set.h"

#include <QTimer>
#include <QVariantAnimation>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;

// One notification card: it fades and slides in from three card heights below (500 ms), closes
// itself after its time-out, which the pointer resting on it pauses and leaving restarts in
// full (the keyboard on one of its controls holds it the same way), and on closing plays the entry backwards before it asks the service to remove its
// notification. A click on a card whose notification names a task opens the side drawer.
class AppNotificationContainer : public UiThemedWidget {
    Q_OBJECT

public:
    using ContentBuilder = std::function<QWidget *(const std::function<void()> &close)>;
    // The card's colours in a theme.
    using ColorSetOf = std::function<UiColorSet(const UiTheme &theme)>;

    AppNotificationContainer(std::shared_ptr<AppNotification> notification, ColorSetOf colorSetOf,
                             std::optional<std::chrono::milliseconds> defaultTimeout,
                             const ContentBuilder &content, QWidget *parent = nullptr);

    static constexpr std::chrono::milliseconds animationDuration{500};

    // The card's own time-out, else the renderer's default, else the settings' for its type,
    // else none (zero: the card stays until closed).
    static std::chrono::milliseconds resolveTimeout(const AppNotification &notification,
                                                    std::optional<std::chrono::milliseconds> defaultTimeout);

    const std::shared_ptr<AppNotification> &notification() const { return _notification; }
    std::chrono::milliseconds autoCloseTimeout() const { return _timeout; }
    bool isAutoCloseRunning() const { return _autoClose.isActive(); }
    int autoCloseRemainingMs() const { return _autoClose.remainingTime(); }
    bool isClosing() const { return _closing; }
    // 0 … 1: how far the card has come in.
    double shown() const { return _entry.currentValue().toDouble(); }
    // Below its place by this much (three heights at the start).
    double slideOffset() const;

    void close();
    // Puts the card's controls right after `control` (the one with the keyboard as the card
    // comes) in the Tab order, so that a card that closes by itself can be reached in time.
    void comeNextAfter(QWidget *control);

    // Opens the app screen's side drawer; set by the screen.
    static std::function<void()> &openDrawer();

    QSize sizeHint() const override;

signals:
    void slid();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    void animateTo(double target);
    bool holdsKeyboard() const;
    // Starts the full time-out again unless the pointer or the keyboard is on the card.
    void restartAutoClose();
    void animationEnded();

    std::shared_ptr<AppNotification> _notification;
    ColorSetOf _colorSetOf;
    std::chrono::milliseconds _timeout;
    QTimer _autoClose;
    QVariantAnimation _entry;
    QGraphicsOpacityEffect *_opacity;
    QWidget *_content;
    bool _closing = false;
};
