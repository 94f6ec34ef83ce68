#pragma once

#include "app_services/sound/tune.h"

#include <QObject>
#include <memory>

class QAudioSink;
class ToneStream;

// Plays a tune synthesised from its note table on the default audio output, over and over
// until stopped, at a volume from 0 to 1. Without an output device, or when the device fails,
// it plays nothing and still keeps its volume: the program never depends on sound.
class TunePlayer : public QObject {
    Q_OBJECT

public:
    explicit TunePlayer(Tune tune, QObject *parent = nullptr);
    ~TunePlayer() override;

    void play();
    void stop();
    void setVolume(double volume);
    double volume() const { return _volume; }
    // Whether sound is being sent to a device.
    bool isAudible() const;

private:
    Tune _tune;
    double _volume = 1;
    std::unique_ptr<ToneStream> _stream;
    std::unique_ptr<QAudioSink> _sink;
};
