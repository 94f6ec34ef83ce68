#pragma once

#include "util/streams/stream_subject.h"

#include <QVariantAnimation>
#include <QWidget>

// A bar that slides in from the bottom edge of its parent while it is open and out when it
// closes (300 ms, ease in and out), centred. Every change of its flag is published on the
// shared `isOpenedSubject`.
class AppActionBar : public QWidget {
    Q_OBJECT

public:
    AppActionBar(QWidget *bar, QWidget *parent);

    static StreamSubject<bool> &isOpenedSubject();

    void setOpened(bool opened);
    bool isOpened() const { return _opened; }
    // 0 closed … 1 open.
    double position() const { return _slide.currentValue().toDouble(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *_bar;
    bool _opened = false;
    QVariantAnimation _slide;
};

// Lays `bar` over `body`, filling the returned container, open while `opened` is set.
QWidget *withActionBar(QWidget *body, QWidget *bar, bool opened, AppActionBar **created = nullptr);
