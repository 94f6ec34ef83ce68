/*
 * Asks a device's web page for its Digest challenge and turns it, with the given login and
 * password, into a session that signs later requests. The credentials are not tried here: a wrong
 * password still gives a session, and BitmainDeviceApi::unlock finds that out with a signed
 * request.
 */
#include "device_api/device_apis/bitmain/bitmain_api_session.h"

#include "exceptions/app_exception.h"

namespace {

const auto notUnlocked = QStringLiteral("error.repository.device_not_unlocked");

} // namespace

QCoro::Task<std::shared_ptr<const BitmainApiSession>>
BitmainApiSession::createSession(DeviceApiRequest<UnlockMethod> request)
{
    std::optional<DigestChallenge> challenge;
    try {
        // A 401 is the expected answer and has to arrive as a response, because its headers carry
        // the challenge.
        auto asking = request.client.send({
            .method = HttpMethod::get,
            .cancelToken = request.cancelToken,
            .validateStatus = [](std::optional<int>) { return true; },
            .repeatable = true, // it only asks for the challenge
        });
        const HttpResponse page = co_await asking;
        challenge = DigestChallenge::fromHeaderValues(headerValues(page.headers, "WWW-Authenticate"));
    } catch (...) {
        throw AppException(notUnlocked, {.innerError = exceptionText(std::current_exception())});
    }
    if (!challenge)
        throw AppException(notUnlocked);
    co_return std::make_shared<const BitmainApiSession>(std::make_shared<DigestAuthentication>(
        request.data.login.value_or(QString()), request.data.password.value_or(QString()),
        std::move(*challenge)));
}

QPair<QByteArray, QByteArray> BitmainApiSession::toRequestHeader(HttpMethod method, const QString &path) const
{
    return {"Authorization", _digest->authenticate(method, path)};
}
