#pragma once

#include "models/miner/api_session.h"

#include <QString>

// A LuxOS session: the id that the one command changing the device (the removal of LuxOS)
// must carry. Opened only for that command, and never kept in the miner record.
class LuxorApiSession : public ApiSession {
public:
    explicit LuxorApiSession(QString sessionId) : _sessionId(std::move(sessionId)) { }

    const QString &sessionId() const { return _sessionId; }

private:
    QString _sessionId;
};
