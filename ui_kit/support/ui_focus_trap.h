#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Keeps the keyboard inside a layer over the window (a dialog, a drawer) while the layer holds
// it. Tab and Shift+Tab go to the next or previous control of the layer that Tab stops on, from
// the last round to the first, never out to the window below; and when the control with the
// keyboard goes away (a removed entry, a question that closed after its asker went), the layer
// takes the keyboard, which the window would otherwise leave with none of its widgets.
class UiFocusTrap : public QObject {
    Q_OBJECT

public:
    // `holds` tells whether the layer is the one the keyboard belongs to: open, and no other
    // layer over it.
    UiFocusTrap(QWidget *layer, std::function<bool()> holds);

    // For the layer's focusNextPrevChild; always true. A layer without a control that Tab
    // stops on keeps the keyboard itself.
    bool cycle(bool next) const;
    // Whether `widget` is a layer with a trap: when it has the keyboard, no control of it has.
    static bool isLayer(const QWidget *widget);
    // The layer `widget` lies in, the nearest one around it; none for a control of the window.
    static QWidget *layerOf(QWidget *widget);

private:
    void takeBackIfNone();

    QWidget *_layer;
    std::function<bool()> _holds;
};
