#pragma once

#include "device_api/device_api_request/device_api_request.h"
#include "device_api/device_apis/bitmain/digest_authentication.h"
#include "models/miner/api_session.h"
#include "models/settings/unlock_method.h"

#include <QCoro/QCoroTask>
#include <QPair>
#include <memory>

// The login of a stock Antminer: its digest credentials and challenge. Only a successful
// login makes one, so it counts as unlocked. The session itself never changes; its digest
// state does, safely from any thread (DigestAuthentication).
class BitmainApiSession : public ApiSession {
public:
    explicit BitmainApiSession(std::shared_ptr<DigestAuthentication> digest) : _digest(std::move(digest)) { }

    bool unlocked() const override { return true; }

    DigestAuthentication &digest() const { return *_digest; }

    // Asks the device's root page for its Digest challenge (every status accepted, no header
    // of the device API) and answers it with the method's login and password. Throws
    // AppException "error.repository.device_not_unlocked" when the page cannot be had or
    // carries no challenge this client can answer.
    static QCoro::Task<std::shared_ptr<const BitmainApiSession>>
    createSession(DeviceApiRequest<UnlockMethod> request);

    // ("Authorization", the digest of a request with `method` to `path`).
    QPair<QByteArray, QByteArray> toRequestHeader(HttpMethod method, const QString &path) const;

private:
    std::shared_ptr<DigestAuthentication> _digest;
};
