#pragma once

#include "app_infrastructure/animation_controller.h"
#include "app_infrastructure/app_clock.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

// Draws a page at a point of the routes' transition: faded and scaled about its centre.
class PageTransitionEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    // `t` is the route's value: 0 … 1 coming in, 1 … 0 going out.
    void setValue(double t, bool leaving);
    double opacity() const;
    double scale() const;
    // Draws `picture` in place of the page from now on.
    void holdPicture(QImage picture);
    // The picture it draws, which it no longer holds.
    QImage takePicture() { return std::exchange(_picture, {}); }

protected:
    void draw(QPainter *painter) override;

private:
    double _t = 1;
    bool _leaving = false;
    QImage _picture;
};

// One page moving over the content navigator's page under it: a pushed page comes in live (it
// scales up from its middle size as it fades in), a popped one goes out as a picture of itself
// (it shrinks and is gone after half of its exit). The page under shows through for as long as it plays; at its
// end the page under is hidden again after a push, and the popped page is deleted after a pop.
class PageTransition : public QObject {
    Q_OBJECT

public:
    // A leaving page goes out as `leavingPicture`, or as a picture drawn of it now; the memory of
    // that picture goes back to the picture memory once it has played.
    PageTransition(QWidget *moving, QWidget *under, bool leaving, std::shared_ptr<AppClock> clock,
                   QObject *parent = nullptr, QImage leavingPicture = {});
    ~PageTransition() override;

    QWidget *moving() const { return _moving; }
    PageTransitionEffect *effect() const { return _effect; }
    // Jumps to the end; the transition then goes away by itself.
    void finish();

private:
    // The pages as they stay once it has played.
    void settle();

    QPointer<QWidget> _moving;
    QPointer<QWidget> _under;
    bool _leaving;
    QPointer<PageTransitionEffect> _effect;
    AnimationController _controller;
    bool _settled = false;
};

// The picture of `page` as the window's last frame shows it, copied into picture memory (a fresh
// picture of a few megabytes costs tens of milliseconds of page faults), or drawn anew where the
// window keeps no frame to read.
QImage leavingPictureOf(QWidget &page);
// Makes picture memory ready, on later turns, for the picture of a page that fills `area`.
void prepareLeavingPicture(const QWidget &area);
