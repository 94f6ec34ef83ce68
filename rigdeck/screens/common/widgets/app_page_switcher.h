#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>

class QGraphicsOpacityEffect;
class QVBoxLayout;

// The pages of a menu with several levels: one page shows at a time and the one that comes
// fades in over 300 ms. The switcher is as big as the page it shows. Pages stay alive when
// another one shows, so that a page shown again is the same one.
class AppPageSwitcher : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds transitionDuration{300};

    explicit AppPageSwitcher(QWidget *parent = nullptr);

    // Takes ownership of `page` and shows it (at once when it is the first).
    void setPage(QWidget *page);
    QWidget *page() const { return _page; }
    bool isAnimating() const { return _fade.state() == QAbstractAnimation::Running; }

private:
    QVBoxLayout *_layout;
    QPointer<QWidget> _page;
    QPointer<QGraphicsOpacityEffect> _opacity;
    QVariantAnimation _fade;
};
