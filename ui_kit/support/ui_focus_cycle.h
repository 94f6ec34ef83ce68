#pragma once

class QWidget;

// Tab and Shift+Tab inside a layer over the window (a dialog, a drawer): the keyboard goes to
// the next or previous control of the layer that Tab stops on, from the last round to the first,
// never out to the window below; a layer without one keeps the keyboard itself. Controls made
// after the window's others stand late in its focus chain, so the walk goes round the whole chain.
// For a layer's focusNextPrevChild; always true.
bool uiCycleFocusWithin(QWidget *layer, bool next);
