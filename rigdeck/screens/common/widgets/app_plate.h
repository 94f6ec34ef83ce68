#pragma once

#include <QColor>
#include <optional>

class QWidget;
class UiTheme;

// The rounded box of the side panels' entries, plates and cards: corner radius 2 u1 and a 1 px
// border, on the page surface and in the divider colour unless given.
void paintAppPlate(QWidget *widget, const UiTheme &theme, std::optional<QColor> fill = std::nullopt,
                   std::optional<QColor> border = std::nullopt);
