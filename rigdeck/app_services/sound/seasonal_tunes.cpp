/*
 * Builds two tunes as note tables, using small helpers that pair a semitone offset or a rest with
 * a length in beats.
 */
#include "app_services/sound/seasonal_tunes.h"

namespace seasonal_tunes {

namespace {
// Semitones from A4.
enum Pitch {
    A3 = -12,
    C4 = -9,
    D4 = -7,
    E4 = -5,
    F4 = -4,
    G4 = -2,
    A4 = 0,
    B4 = 2,
    C5 = 3,
    D5 = 5,
    E5 = 7,
    F5 = 8,
    G5 = 10,
    A5 = 12,
    B5 = 14,
    C6 = 15
};

Tune::Note n(Pitch pitch, double beats)
{
    return {pitch, beats};
}
// The semitone 0 is only a filler: the synthesizer returns silence on the rest flag before it
// reads the pitch.
Tune::Note rest(double beats)
{
    return {0, beats, true};
}
} // namespace

// 32 beats at 132 a minute, so one pass lasts 32 × 60 / 132 ≈ 14.5 s; the closing rest separates
// the repeats.
Tune newYear()
{
    return {.beatsPerMinute = 132,
            .notes = {n(E5, 1), n(G5, 1), n(A5, 1), n(G5, 1), n(E5, 1), n(C5, 1), n(D5, 1),
                      n(E5, 1), n(F5, 1), n(A5, 1), n(G5, 1), n(E5, 1), n(D5, 2), rest(2),
                      n(C5, 1), n(E5, 1), n(G5, 1), n(C6, 1), n(B5, 1), n(G5, 1), n(A5, 2),
                      n(F5, 1), n(D5, 1), n(E5, 1), n(C5, 1), n(C5, 3), rest(1)}};
}

// 30 beats at 66 a minute, about 27.3 s a pass.
Tune intro()
{
    return {.beatsPerMinute = 66,
            .notes = {n(A3, 1), n(E4, 1), n(A4, 2), n(G4, 1), n(E4, 1), n(D4, 2), n(F4, 1), n(A4, 1),
                      n(C5, 2), n(B4, 1), n(G4, 1), n(E4, 2), n(A3, 1), n(E4, 1), n(A4, 1), n(C5, 1),
                      n(E5, 3), n(D5, 1), n(C5, 1), n(B4, 1), n(A4, 2), rest(2)}};
}

} // namespace seasonal_tunes
