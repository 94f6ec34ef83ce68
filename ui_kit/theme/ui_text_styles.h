/*
 * Groups the kit's text styles by the place they are used in, each group a plain struct of ready
 * styles. UiTextStyles holds no data: its methods return new values, which a caller may change or
 * merge freely.
 */
#pragma once

#include "theme/ui_text_style.h"

// Filled by position, like the other groups here: header() lists large, medium, small, and
// reordering the fields would swap the styles without a compile error.
struct UiHeaderTextStyles {
    UiTextStyle large;
    UiTextStyle medium;
    UiTextStyle small;
};

struct UiSubtitleTextStyles {
    UiTextStyle large;
    UiTextStyle medium;
    UiTextStyle small;
};

struct UiBodyTextStyles {
    UiTextStyle large;
    UiTextStyle medium;
    UiTextStyle small;
};

struct UiButtonTextStyles {
    UiTextStyle standard;
    UiTextStyle medium;
    UiTextStyle small;
    UiTextStyle mini;
};

struct UiTagTextStyles {
    UiTextStyle medium;
    UiTextStyle small;
    UiTextStyle mini;
};

struct UiInputLabelTextStyles {
    UiTextStyle regular;
};

struct UiInputValueTextStyles {
    UiTextStyle regular;
};

// The typography of the kit. Styles carry no colour; widgets add it.
class UiTextStyles {
public:
    UiHeaderTextStyles header() const;
    UiSubtitleTextStyles subtitle() const;
    UiBodyTextStyles body() const;
    UiButtonTextStyles button() const;
    UiTagTextStyles tag() const;
    UiInputLabelTextStyles inputLabel() const;
    UiInputValueTextStyles inputValue() const;

    UiTextStyle value24() const;
    UiTextStyle value18() const;
    UiTextStyle value12() const;
    UiTextStyle value11() const;
    UiTextStyle caption10() const;
    UiTextStyle caption9() const;
    UiTextStyle bold14() const;
    UiTextStyle bold13() const;
    // Differs from bold13 in line height alone: 13 * 1.5 = 19.5 px against 13 * 1.54 = 20.02 px.
    UiTextStyle bold13Even() const;
    UiTextStyle bold12() const;
    UiTextStyle medium12() const;
};
