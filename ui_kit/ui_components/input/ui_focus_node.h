#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The keyboard focus of one input, apart from the widget that shows it: the input's
// controller keeps it across views, hands it on to the next input and listens to it. The view
// attaches the widget that takes the focus for it.
class UiFocusNode : public QObject {
    Q_OBJECT

public:
    explicit UiFocusNode(QObject *parent = nullptr);

    bool hasFocus() const { return _hasFocus; }
    QWidget *widget() const { return _widget; }

    // Follows the focus of `widget`, the one that takes the focus for this node from now on.
    void attach(QWidget *widget);
    // Focuses the widget; one not shown yet (or not attached yet: its view is being made)
    // takes the focus when it shows.
    void requestFocus();
    void unfocus();

signals:
    void focusChanged(bool hasFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHasFocus(bool hasFocus);

    QPointer<QWidget> _widget;
    bool _hasFocus = false;
    bool _focusOnShow = false;
};
