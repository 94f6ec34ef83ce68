#pragma once

#include "behaviour.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// Sends a reply's stream on a connection: a piece at each tick or, without a pace, whenever
// less than a piece waits to be sent, so that a fast client is fed at its own speed and a slow
// one costs no memory. A child of the socket: it goes with the connection.
class ReplyStreamer : public QObject {
public:
    ReplyStreamer(QTcpSocket *socket, ReplyStream stream, bool closeAtEnd);

private:
    void feed();
    void sendStep();

    QTcpSocket *_socket;
    ReplyStream _stream;
    bool _closeAtEnd;
    qsizetype _sent = 0; // of the current round of `_stream.bytes`
    QTimer _pace;
};
