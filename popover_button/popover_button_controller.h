#pragma once

#include <QObject>

// Opens and closes a popover from outside its button. After dispose() the flag still changes
// but nobody is told, so a late show() opens nothing.
class PopoverButtonController : public QObject {
    Q_OBJECT

public:
    explicit PopoverButtonController(QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }
    bool isDisposed() const { return m_disposed; }

    void show();
    void hide();
    void dispose();

signals:
    void changed();

private:
    void set(bool visible);

    bool m_visible = false;
    bool m_disposed = false;
};
