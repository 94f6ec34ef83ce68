#pragma once

#include <QFont>

// The faces of the splash's title, cut from the kit's variable font (the title faces beside
// the kit's own).
void loadSplashFonts();

QFont splashMakerFont();
QFont splashProductFont();
// "MANAGING MINING DEVICES": size 20, letter spacing 2.3, weight 200.
QFont splashSubtitleFont();
QFont splashFooterFont();
