#pragma once

#include "ui_components/dialog/ui_dialog_route.h"

#include <QWidget>

// Whether a painted widget is a dialog's route: a dialog is open once that is painted.
inline bool isDialogRoute(QObject *watched)
{
    return qobject_cast<UiDialogRoute *>(watched) != nullptr;
}

// The visible dialog route of the window, if any.
inline UiDialogRoute *openDialog(const QWidget &window)
{
    for (UiDialogRoute *route : window.findChildren<UiDialogRoute *>())
        if (route->isVisible())
            return route;
    return nullptr;
}
