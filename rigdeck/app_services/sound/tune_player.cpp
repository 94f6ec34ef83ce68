/*
 * Feeds a synthesized tune to the default audio output. The sink pulls bytes from a stream that
 * makes them on demand, so nothing is rendered ahead. `play` builds a new stream and sink each
 * time, `stop` takes both down, and the volume is kept apart from them so that it outlives each
 * sink.
 */
#include "app_services/sound/tune_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

// The endless sample stream of a tune, read by the audio sink as it needs.
class ToneStream : public QIODevice {
public:
    explicit ToneStream(Tune tune) : _synthesizer(std::move(tune)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At most 65536 bytes a read, in whole 16-bit samples: a request for 5 bytes gives 2
        // samples, 4 bytes.
        const int samples = static_cast<int>(std::min<qint64>(maxSize, 1 << 16) / 2);
        const QByteArray bytes = _synthesizer.next(samples);
        std::copy(bytes.begin(), bytes.end(), data);
        return bytes.size();
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    ToneSynthesizer _synthesizer;
};

TunePlayer::TunePlayer(Tune tune, QObject *parent) : QObject(parent), _tune(std::move(tune)) { }

TunePlayer::~TunePlayer()
{
    stop();
}

void TunePlayer::play()
{
    // A second `play` starts the tune again from its first note.
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(ToneSynthesizer::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    _stream = std::make_unique<ToneStream>(_tune);
    _sink = std::make_unique<QAudioSink>(device, format);
    _sink->setVolume(_volume);
    _sink->start(_stream.get());
    if (_sink->error() != QAudio::NoError)
        stop();
}

// The sink reads through a plain pointer to the stream, so it must be stopped and destroyed first.
// Does nothing when not playing.
void TunePlayer::stop()
{
    if (_sink)
        _sink->stop();
    _sink.reset();
    _stream.reset();
}

void TunePlayer::setVolume(double volume)
{
    // Stored even without a sink; the next `play` hands it to the new one.
    _volume = std::clamp(volume, 0.0, 1.0);
    if (_sink)
        _sink->setVolume(_volume);
}

bool TunePlayer::isAudible() const
{
    return _sink && _sink->state() == QAudio::ActiveState;
}
