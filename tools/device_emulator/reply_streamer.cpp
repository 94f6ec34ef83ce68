/*
 * Cuts a reply into pieces, driven either by a timer or by the socket's bytesWritten signal. Both
 * ways end in sendStep, which alone moves the position and handles the end.
 */
#include "reply_streamer.h"

#include <QTcpSocket>

ReplyStreamer::ReplyStreamer(QTcpSocket *socket, ReplyStream stream, bool closeAtEnd)
    : QObject(socket), _socket(socket), _stream(std::move(stream)), _closeAtEnd(closeAtEnd)
{
    if (_stream.bytes.isEmpty() || _stream.step <= 0)
        return;
    if (_stream.every.count() > 0) {
        connect(&_pace, &QTimer::timeout, this, &ReplyStreamer::sendStep);
        _pace.start(_stream.every);
        return;
    }
    connect(_socket, &QTcpSocket::bytesWritten, this, &ReplyStreamer::feed);
    feed();
}

void ReplyStreamer::feed()
{
    while (_socket->state() == QAbstractSocket::ConnectedState && _socket->bytesToWrite() < _stream.step &&
           _sent < _stream.bytes.size())
        sendStep();
}

void ReplyStreamer::sendStep()
{
    _socket->write(_stream.bytes.mid(_sent, _stream.step));
    // May pass the end: 10 bytes in steps of 4 go out as 4, 4 and 2, leaving 12, hence the
    // comparison by size.
    _sent += _stream.step;
    if (_sent < _stream.bytes.size())
        return;
    if (_stream.loop) {
        _sent = 0;
        return;
    }
    _pace.stop();
    disconnect(_socket, nullptr, this, nullptr);
    if (_closeAtEnd)
        _socket->disconnectFromHost();
}
