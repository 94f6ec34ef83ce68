#pragma once

#include <QByteArray>
#include <vector>

// A tune as a note table: notes one after the other at a tempo, played again from the start
// when it ends. A note is a number of semitones from the A above middle C (440 Hz), or a rest.
struct Tune {
    struct Note {
        int semitone; // ignored for a rest
        double beats;
        bool rest = false;
    };

    double beatsPerMinute = 120;
    std::vector<Note> notes;

    // The whole tune once, in seconds.
    double duration() const;
};

// Synthesises a tune into 16-bit mono samples: each note a soft bell (a sine with two quiet
// overtones, a short attack and a decay), the tune repeated without a gap.
class ToneSynthesizer {
public:
    static constexpr int sampleRate = 22050;

    explicit ToneSynthesizer(Tune tune);

    // The next `count` samples, continuing where the last call ended.
    QByteArray next(int count);

private:
    double sampleAt(double seconds) const;

    Tune _tune;
    // Where each note starts, in seconds, and the end of the tune.
    std::vector<double> _starts;
    double _length = 0;
    long long _position = 0;
};
