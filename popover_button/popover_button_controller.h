#pragma once

#include <QObject>

// Opens and closes a popover from outside its button. After dispose() the flag still changes
// but nobody is told, so a late show() opens nothing.
class PopoverButtonController : public QObject {
    Q_OBJECT

public:
    explicit PopoverButtonController(QObject *parent = nullptr);

    bool isVisible() const { return _visible; }
    bool isDisposed() const { return _disposed; }

    void show();
    void hide();
    void dispose();

signals:
    void changed();

private:
    void set(bool visible);

    bool _visible = false;
    bool _disposed = false;
};
