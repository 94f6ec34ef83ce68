/*
 * Turns a note table into samples. The constructor works out when each note starts; `next` then
 * advances a running sample position, folds it into one pass of the tune and asks `sampleAt` for
 * the sound at that moment.
 */
#include "app_services/sound/tune.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

double Tune::duration() const
{
    double beats = 0;
    for (const Note &note : notes)
        beats += note.beats;
    return beats * 60 / beatsPerMinute;
}

ToneSynthesizer::ToneSynthesizer(Tune tune) : _tune(std::move(tune))
{
    for (const Tune::Note &note : _tune.notes) {
        _starts.push_back(_length);
        _length += note.beats * 60 / _tune.beatsPerMinute;
    }
}

QByteArray ToneSynthesizer::next(int count)
{
    QByteArray bytes(count * 2, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(bytes.data());
    for (int i = 0; i < count; ++i, ++_position) {
        // The remainder makes the tune repeat. A tune of no length gives silence, which also keeps
        // `sampleAt` off an empty table.
        const double value = _length > 0 ? sampleAt(std::fmod(double(_position) / sampleRate, _length)) : 0;
        qToLittleEndian<qint16>(static_cast<qint16>(std::clamp(value, -1.0, 1.0) * 24000), samples + i);
    }
    return bytes;
}

double ToneSynthesizer::sampleAt(double seconds) const
{
    // Finds the last start not after `seconds`: with starts at 0, 0.45 and 0.91 s, 0.5 s stops at
    // index 2 and takes note 1. The first start is 0, so the index cannot fall below 0.
    const auto after = std::upper_bound(_starts.begin(), _starts.end(), seconds);
    const size_t index = std::distance(_starts.begin(), after) - 1;
    const Tune::Note &note = _tune.notes[index];
    if (note.rest)
        return 0;
    const double t = seconds - _starts[index];
    const double length = note.beats * 60 / _tune.beatsPerMinute;
    const double frequency = 440 * std::pow(2.0, note.semitone / 12.0);
    const double phase = 2 * std::numbers::pi * frequency * t;
    const double attack = std::min(1.0, t / 0.01);
    const double release = std::min(1.0, (length - t) / 0.02); // no click at the next note
    const double envelope = attack * release * std::exp(-3 * t);
    return envelope * (0.6 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase));
}
