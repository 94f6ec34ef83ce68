/*
 * Drives a WhatsMiner's LuCI web pages as if they were an API. `responseFactory` wraps each
 * reply's headers and text in a JSON object; `unlock` reads the headers out of it, and the other
 * calls read the page text through `pageOf`. Because a login page can arrive with a successful
 * status, writes and commands check the text with `refuseLoginPage` before trusting it. Changing
 * pools, rebooting and restarting the pools need the token held in a `WhatsMinerPools` record, so
 * such a record has to be at hand first.
 */
#include "device_api/device_apis/micro_bt/micro_bt_device_api.h"

#include "device_api/device_apis/micro_bt/micro_bt_api_session.h"
#include "exceptions/app_exception.h"

namespace {

QString pageOf(const Json &reply)
{
    const Json &page = reply.value("response", Json());
    // A missing or non-text "response" is treated as an empty page instead of an error.
    return page.is_string() ? QString::fromStdString(page.get<std::string>()) : QString();
}

// A reply that is the login page: the device did not take the session.
void refuseLoginPage(const QString &page)
{
    if (micro_bt_pages::isLoginPage(page))
        throw AppException(QStringLiteral("error.repository.device_not_unlocked"));
}

// A reader of a page's text.
template <typename R>
auto onPage(R (*fromHtml)(const QString &))
{
    // Adapts a reader of page text to the JSON reader that `get` expects. The function pointer is
    // captured by value, so the lambda can outlive this call.
    return [fromHtml](const Json &reply) { return fromHtml(pageOf(reply)); };
}

} // namespace

QString MicroBtDeviceApi::loginForm(const UnlockMethod &method)
{
    return createUrlEncodedForm(Json{{"luci_username", method.login.value_or(QString())},
                                     {"luci_password", method.password.value_or(QString())}});
}

QString MicroBtDeviceApi::poolsForm(const WhatsMinerPools &pools)
{
    // Two pools throw here, before anything is sent; of five, the last two are ignored.
    if (pools.pools.size() < 3)
        throw AppException(QStringLiteral("error.repository.change_pools_not_possible"),
                           {.innerError = QStringLiteral("The pools form needs three pools")});
    Json form{{"token", pools.token},
              {"cbi.submit", "1"},
              {"cbi.apply", "Save & Apply"},
              {"cbid.pools.default.coin_type", pools.coinType}};
    for (int slot = 0; slot < 3; ++slot) {
        const MinerPool &pool = pools.pools[slot];
        // Slot 0 gives "cbid.pools.default.pool1", and the suffixes follow without a dot:
        // "cbid.pools.default.pool1url". The form counts pools from 1, the list from 0.
        const std::string prefix = "cbid.pools.default.pool" + std::to_string(slot + 1);
        form[prefix + "url"] = pool.url;
        form[prefix + "user"] = pool.worker;
        form[prefix + "pw"] = pool.password;
    }
    return createUrlEncodedForm(form);
}

QCoro::Task<HttpHeaders> MicroBtDeviceApi::unlock(DeviceApiRequest<UnlockMethod> request) const
{
    // The request is passed as a copy, so `loginForm` can read its data in the same call whatever
    // order the arguments are evaluated in.
    auto running = performRequest(fetchRequest<QString, HttpHeaders>(
        HttpMethod::post, QStringLiteral("/"),
        [](const Json &reply) { return headersFromJson(reply.value("headers", Json())); }, request,
        loginForm(request.data)));
    co_return co_await running;
}

MicroBtDeviceApi::Read<WhatsMinerStats> MicroBtDeviceApi::status(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/admin/status/cgminerstatus"), onPage(&WhatsMinerStats::fromHtml),
               std::move(request));
}

MicroBtDeviceApi::Read<WhatsMinerStats> MicroBtDeviceApi::btStatus(DeviceApiRequestContext request) const
{
    // The same record and reader as `status`, from the btminer page; the pool calls come in the
    // same two variants.
    return get(QStringLiteral("/admin/status/btminerstatus"), onPage(&WhatsMinerStats::fromHtml),
               std::move(request));
}

MicroBtDeviceApi::Read<WhatsMinerStatsOverview>
MicroBtDeviceApi::statusOverview(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/admin/status/overview"), onPage(&WhatsMinerStatsOverview::fromHtml),
               std::move(request));
}

MicroBtDeviceApi::Read<WhatsMinerPools> MicroBtDeviceApi::getPools(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/admin/network/cgminer"), onPage(&WhatsMinerPools::fromHtml),
               std::move(request));
}

MicroBtDeviceApi::Read<WhatsMinerPools> MicroBtDeviceApi::getBtPools(DeviceApiRequestContext request) const
{
    return get(QStringLiteral("/admin/network/btminer"), onPage(&WhatsMinerPools::fromHtml),
               std::move(request));
}

QCoro::Task<WhatsMinerPools> MicroBtDeviceApi::writePools(QString path,
                                                          DeviceApiRequest<WhatsMinerPools> request) const
{
    // Built before the request starts, so a record with too few pools fails without touching the
    // device.
    const QString form = poolsForm(request.data);
    auto running = send(
        HttpMethod::post, std::move(path), form,
        [](const Json &reply) {
            const QString page = pageOf(reply);
            // Must come before the parsing, so that a lost session is reported as such and not as
            // a pools page.
            refuseLoginPage(page);
            return WhatsMinerPools::fromHtml(page);
        },
        std::move(request));
    co_return co_await running;
}

QCoro::Task<WhatsMinerPools> MicroBtDeviceApi::setPools(DeviceApiRequest<WhatsMinerPools> request) const
{
    return writePools(QStringLiteral("/admin/network/cgminer"), std::move(request));
}

QCoro::Task<WhatsMinerPools> MicroBtDeviceApi::setBtPools(DeviceApiRequest<WhatsMinerPools> request) const
{
    return writePools(QStringLiteral("/admin/network/btminer"), std::move(request));
}

QCoro::Task<void> MicroBtDeviceApi::command(HttpMethod method, QString path, std::optional<QString> form,
                                            DeviceApiRequestContext request) const
{
    // Shared by the commands whose reply carries no data. The reader's `true` is only a value to
    // return and is discarded; what counts is that it did not throw.
    auto running = send(
        method, std::move(path), std::move(form),
        [](const Json &reply) {
            refuseLoginPage(pageOf(reply));
            return true;
        },
        std::move(request), true);
    co_await running;
}

QCoro::Task<void> MicroBtDeviceApi::reboot(DeviceApiRequest<WhatsMinerPools> request) const
{
    const QString form = createUrlEncodedForm(Json{{"token", request.data.token}});
    return command(HttpMethod::post, QStringLiteral("/admin/system/reboot/call"), form, std::move(request));
}

QCoro::Task<void> MicroBtDeviceApi::restartPools(DeviceApiRequest<WhatsMinerPools> request) const
{
    const QString form = createUrlEncodedForm(Json{{"token", request.data.token}});
    return command(HttpMethod::post, QStringLiteral("/servicectl/restart/pools"), form, std::move(request));
}

QCoro::Task<void> MicroBtDeviceApi::restartCgMiner(DeviceApiRequestContext request) const
{
    // A plain GET without a form, so unlike the other two commands it needs no token.
    return command(HttpMethod::get, QStringLiteral("/admin/status/cgminerstatus/restart"), std::nullopt,
                   std::move(request));
}

QCoro::Task<HttpHeaders> MicroBtDeviceApi::headersCreator(DeviceApiCall call) const
{
    HttpHeaders headers;
    if (!std::holds_alternative<std::monostate>(call.body))
        headers.append(QPair<QByteArray, QByteArray>("Content-Type", "application/x-www-form-urlencoded"));
    // Asks for the base cookie session, which `MicroBtApiSession` derives from. Before login there
    // is none, and the request goes out without a cookie.
    if (const auto *session = call.session<CookieApiSession>())
        if (const auto cookie = session->toRequestHeader())
            headers.append(*cookie);
    co_return headers;
}

QCoro::Task<Json> MicroBtDeviceApi::responseFactory(HttpResponse response) const
{
    // The headers travel along with the text because `unlock` has only this object to find the
    // session cookie in.
    co_return Json{{"headers", headersToJson(response.headers)},
                   {"response", QString::fromUtf8(response.body)}};
}

bool MicroBtDeviceApi::validateStatus(std::optional<int> status) const
{
    // No status at all is a failure. 302 passes, so a redirect's headers can still be read, while
    // 403 does not.
    return status && *status >= 200 && *status <= 399;
}
