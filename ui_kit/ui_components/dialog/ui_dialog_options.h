#pragma once

#include "effects/ui_box_decoration.h"
#include "support/ui_icons.h"
#include "theme/ui_theme.h"

#include <QMarginsF>
#include <QPointF>
#include <any>
#include <functional>
#include <optional>

class QWidget;

// Ends the dialog with a result; an empty one means none.
using UiDialogClose = std::function<void(std::any result)>;
// Builds the content or the footer of a dialog, given its close function.
using UiDialogBuilder = std::function<QWidget *(const UiDialogClose &close)>;

// The kit's dialog box: the palette's overlay background, a 1 px border in the divider colour
// outside its edge, corners of 3·u1 and the panel shadows.
UiBoxDecoration uiDialogDecoration(const UiTheme &theme);

// How a dialog looks; see showUiDialog.
struct UiDialogOptions {
    // Moves the close button from 3·u2 below the top and 2·u2 left of the right edge: its top
    // is 3·u2 + y, its distance from the right 2·u2 − x.
    std::optional<QPointF> closeButtonOffset;
    // uiDialogDecoration when absent.
    std::function<UiBoxDecoration(const UiTheme &)> containerDecorationGetter;
    // 6·u2 left and right, 2·u2 above and below when absent.
    std::optional<QMarginsF> contentPadding;
    // The object name of the control in the content or footer that takes the keyboard once the
    // dialog has come in, so that Enter presses it (a confirmation's yes); none: the dialog's
    // layer keeps the keyboard.
    QString defaultControl;
    // 6·u2 left and right, 3·u2 above and below when absent.
    std::optional<QMarginsF> footerPadding;
    // Fixed height of the box: the content takes what header and footer leave.
    std::optional<double> height;
    // The title icon's colour; the accent colour when absent.
    std::optional<QColor> iconColor;
    // No header when empty.
    QString title;
    Qt::Alignment titleAlign = Qt::AlignLeft;
    std::optional<UiIconGlyph> titleIcon;
    // After the title; the dialog takes ownership.
    QWidget *titleSuffix = nullptr;
    // Fixed width of the box; as wide as the content needs when absent.
    std::optional<double> width;
};
