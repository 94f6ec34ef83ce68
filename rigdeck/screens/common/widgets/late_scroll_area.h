#pragma once

class QScrollArea;
class QWidget;

// A frameless, transparent, vertically scrolling area that takes `content` on the next turn of
// the loop: a dialog's content is built before it is in a window, and its themed texts cannot
// be measured until it is.
QScrollArea *lateScrollArea(QWidget *content);
