/*
 * Serves the LuCI web interface of a WhatsMiner: login, overview, miner status, pool settings and
 * the restart commands. Each request gets a short-lived Luci object, which strips the URL prefix,
 * handles the login page, then looks up the session cookie and picks the page by path. Login
 * stores a session with its own form token, and the posts that change pools or send a restart or
 * reboot have to return that token. Pools are written to the shared device record, while sessions,
 * coin type and miner start time live in a LuciState for each device, used under the lock that
 * whatsminerLuci takes.
 */
#include "families/micro_bt_luci.h"

#include "families/device_states.h"
#include "protocols/cgminer_dialect.h"
#include "protocols/web_forms.h"

#include <QDateTime>
#include <QHash>
#include <array>

using web_forms::htmlEscaped;

namespace {

constexpr QByteArrayView luciPrefix = "/cgi-bin/luci";
constexpr const char *cookieName = "sysauth";
// Serves both as the options of the pool form and as the list of values accepted from it, so a
// coin added here works in both places.
const QStringList coinTypes{QStringLiteral("BTC"), QStringLiteral("BCH"), QStringLiteral("BSV")};

// What a WhatsMiner keeps besides the shared device record.
struct LuciState {
    // Each login adds its own entry, so several sessions can be open at once, each with a
    // different token.
    QHash<QByteArray, QByteArray> tokens; // session cookie value -> its form token
    QString coinType = QStringLiteral("BTC");
    qint64 minerStartedMs = 0; // when the miner program last started
};

// The offset is 93784 seconds, which the status page of a fresh device shows as "1d 2h 3m 4s". The
// fields not named here keep their defaults: no sessions, and BTC.
LuciState initialState()
{
    // Running for a day and a bit, as a device found in a farm does.
    return {.minerStartedMs = QDateTime::currentMSecsSinceEpoch() - 93'784'000};
}

const DeviceStates<LuciState> states(initialState);

// Firmware from 2021 on: btminer pages, Chinese overview labels.
bool isBtMiner(const DeviceRecord &device)
{
    // Reads the date at the start of the version: "20220527.22.REL" gives 20220527 and counts as
    // btminer, while 20201231 does not. Text that is not a number converts to 0 and so falls to
    // the older cgminer pages.
    return device.firmware.left(8).toInt() >= 20210000;
}

// Inserts the title and content as they are, so text taken from the device or a form has to be
// escaped before it gets here.
QByteArray page(const QByteArray &title, const QByteArray &content)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>WhatsMiner - " + title +
           " - LuCI</title></head>\n<body>\n<header><a class=\"brand\" href=\"#\">WhatsMiner</a></header>\n"
           "<div id=\"maincontent\" class=\"container\">\n" +
           content + "\n</div>\n</body>\n</html>\n";
}

// The same form serves a first visit with 200 and a refused login or missing session with 403;
// only the status tells them apart.
HttpResponse loginPage(int status)
{
    return HttpResponse::html(
        status,
        page("Authorization Required",
             "<form method=\"post\" action=\"/cgi-bin/luci\">\n"
             "<div class=\"cbi-map\"><h2>Authorization Required</h2>\n"
             "<p>Please enter your username and password.</p>\n"
             "<input class=\"cbi-input-user\" type=\"text\" name=\"luci_username\" value=\"admin\" />\n"
             "<input class=\"cbi-input-password\" type=\"password\" name=\"luci_password\" />\n"
             "<input type=\"submit\" value=\"Login\" class=\"cbi-button cbi-button-apply\" />\n"
             "</div></form>"));
}

// Uses one id for both the name and id attributes. The value is escaped here, so callers pass
// plain text, but the id is not and has to be markup-free.
QByteArray input(const QByteArray &id, const QString &value)
{
    return "<input type=\"text\" class=\"cbi-input-text\" name=\"" + id + "\" id=\"" + id + "\" value=\"" +
           htmlEscaped(value) + "\" />";
}

// "1d 2h 3m 4s"
QString elapsedText(qint64 seconds)
{
    // Each unit is divided out and then reduced by the next larger one. For 93784 seconds: 1 day,
    // 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds.
    return QStringLiteral("%1d %2h %3m %4s")
        .arg(seconds / 86400)
        .arg(seconds / 3600 % 24)
        .arg(seconds / 60 % 60)
        .arg(seconds % 60);
}

QByteArray statusPage(const DeviceRecord &device, const LuciState &state)
{
    // Worked out on each request from the stored start time, so it grows between page loads and
    // drops to about zero after a restart.
    const qint64 elapsed = (QDateTime::currentMSecsSinceEpoch() - state.minerStartedMs) / 1000;
    // The same nominal rate in MH/s as the summary command of the cgminer API, so that the page
    // and the API agree.
    const double rate = cgminer_dialect::hashrate(device, 100'000'000);
    QByteArray content =
        "<fieldset class=\"cbi-section\"><legend>Summary</legend>\n<table class=\"cbi-section-table\">\n"
        "<tr class=\"cbi-section-table-titles\"><th class=\"cbi-section-table-cell\">Elapsed</th>"
        "<th class=\"cbi-section-table-cell\">MHSav</th><th class=\"cbi-section-table-cell\">Power</th>"
        "<th class=\"cbi-section-table-cell\">Fan Speed In</th><th class=\"cbi-section-table-cell\">Fan "
        "Speed "
        "Out</th></tr>\n<tr class=\"cbi-section-table-row\"><td>" +
        input("cbid.table.1.elapsed", elapsedText(elapsed)) + "</td><td>" +
        input("cbid.table.4.mhsav", QString::number(rate, 'f', 2)) + "</td><td>" +
        input("cbid.table.1.power", device.mining ? QStringLiteral("3250.5") : QStringLiteral("0")) +
        "</td><td>" + input("cbid.table.1.fanspeedin", QStringLiteral("5,280")) + "</td><td>" +
        input("cbid.table.1.fanspeedout", QStringLiteral("5,130")) + "</td></tr>\n</table></fieldset>\n" +
        "<fieldset class=\"cbi-section\"><legend>Devices</legend>\n<table class=\"cbi-section-table\">\n"
        "<tr class=\"cbi-section-table-titles\"><th class=\"cbi-section-table-cell\">Slot</th>"
        "<th class=\"cbi-section-table-cell\">Temperature</th></tr>\n";
    const std::array<const char *, 3> temperatures{"71.8", "69.0", "70.5"};
    // Field names count from 1 but slots from 0, so row 1 is SM0 with cbid.table.1.temp and 71.8.
    // The loop bound has to match the size of the array.
    for (int row = 1; row <= 3; ++row)
        content += "<tr class=\"cbi-section-table-row\"><td>SM" + QByteArray::number(row - 1) + "</td><td>" +
                   input("cbid.table." + QByteArray::number(row) + ".temp",
                         QString::fromLatin1(temperatures[row - 1])) +
                   "</td></tr>\n";
    return page("Miner Status", content + "</table></fieldset>");
}

QByteArray overviewPage(const DeviceRecord &device)
{
    // Only the two labels depend on the firmware's age. A reader of this page has to know both
    // languages or go by the position of the rows.
    const bool chinese = isBtMiner(device);
    const QByteArray modelLabel = chinese ? "主机型号" : "Model";
    const QByteArray firmwareLabel = chinese ? "固件版本" : "Firmware Version";
    return page("Overview",
                "<fieldset class=\"cbi-section\"><legend>System</legend>\n<table width=\"100%\" "
                "cellspacing=\"10\">\n<tr><td width=\"33%\">" +
                    modelLabel + "</td><td>" + htmlEscaped(device.model) +
                    "</td></tr>\n<tr><td width=\"33%\">" + firmwareLabel + "</td><td>" +
                    htmlEscaped(device.firmware) +
                    "</td></tr>\n<tr><td width=\"33%\">Local Time</td><td id=\"localtime\">-</td></tr>\n"
                    "</table></fieldset>");
}

QByteArray poolsPage(const QByteArray &path, const DeviceRecord &device, const LuciState &state,
                     const QByteArray &token)
{
    // The form posts back to the path it was opened under and carries the session's token in a
    // hidden field, which changePools checks.
    QByteArray content = "<form method=\"post\" name=\"cbi\" action=\"/cgi-bin/luci" + path +
                         "\" enctype=\"application/x-www-form-urlencoded\">\n"
                         "<div><input type=\"hidden\" name=\"token\" value=\"" +
                         token +
                         "\" />\n<input type=\"hidden\" name=\"cbi.submit\" value=\"1\" /></div>\n"
                         "<select class=\"cbi-input-select\" id=\"cbid.pools.default.coin_type\" "
                         "name=\"cbid.pools.default.coin_type\" size=\"1\">\n";
    for (const QString &coin : coinTypes)
        content += "<option id=\"cbid.pools.default.coin_type-" + coin.toLatin1() + "\" value=\"" +
                   coin.toLatin1() + "\"" + (coin == state.coinType ? " selected=\"selected\"" : "") + ">" +
                   coin.toLatin1() + "</option>\n";
    content += "</select>\n";
    for (int slot = 0; slot < 3; ++slot) {
        // Three slots are written whatever the record holds: missing pools become empty fields,
        // and pools past the third are not shown. With two pools, the third slot is blank.
        const PoolRecord pool = slot < device.pools.size() ? device.pools.at(slot) : PoolRecord{};
        // Slot 0 gives pool1url, pool1user and pool1pw. changePools builds the same names, so the
        // two have to change together.
        const QByteArray prefix = "cbid.pools.default.pool" + QByteArray::number(slot + 1);
        content += input(prefix + "url", pool.url) + "\n" + input(prefix + "user", pool.user) + "\n" +
                   input(prefix + "pw", pool.password) + "\n";
    }
    content += "<input class=\"cbi-button cbi-button-apply\" type=\"submit\" name=\"cbi.apply\" "
               "value=\"Save &#38; Apply\" />\n</form>";
    return page("CGMiner Configuration", content);
}

HttpResponse forbidden()
{
    return HttpResponse::html(403, page("Forbidden", "<h2>Forbidden</h2><p>Invalid token.</p>"));
}

// Handles a single request. It keeps references to the request, the device and its LuciState, so
// it must not outlive them, and the states lock has to be held for as long as it exists.
class Luci {
public:
    Luci(const HttpRequest &request, DeviceContext &context)
        : _request(request), _device(context.device), _state(states.of(context.device)),
          _path(request.path.mid(luciPrefix.size()))
    { }

    HttpResponse answer()
    {
        // Comes before the session check, since a client without a cookie has to be able to reach
        // the login.
        if (_path.isEmpty() || _path == "/")
            return _request.method == "POST" ? login() : loginPage(200);
        const auto cookie = web_forms::requestCookie(_request, cookieName);
        // A missing cookie is treated like an unknown one: both end at the end iterator and get
        // the login form with 403.
        const auto token = cookie ? _state.tokens.find(*cookie) : _state.tokens.end();
        if (token == _state.tokens.end())
            return loginPage(403);
        _token = *token;

        // Part of the paths below, so a device answers under one name only: new firmware has
        // /admin/status/btminerstatus and gives 404 for cgminerstatus.
        const QByteArray variant = isBtMiner(_device) ? "btminer" : "cgminer";
        if (_path == "/admin/status/overview")
            return HttpResponse::html(200, overviewPage(_device));
        if (_path == "/admin/status/" + variant + "status")
            return HttpResponse::html(200, statusPage(_device, _state));
        // This path keeps its cgminer name for both variants; only the redirect goes to the page
        // that fits the firmware.
        if (_path == "/admin/status/cgminerstatus/restart") {
            restartMiner();
            return HttpResponse::redirect(302, "/cgi-bin/luci/admin/status/" + variant + "status");
        }
        if (_path == "/admin/network/" + variant)
            return _request.method == "POST" ? changePools() : poolsReply();
        // Other methods on this path and the next fall through to the 404 at the end.
        if (_path == "/admin/system/reboot/call" && _request.method == "POST")
            return tokenCommand("{\"rebooting\":true}");
        if (_path == "/servicectl/restart/pools" && _request.method == "POST")
            return tokenCommand("OK");
        return HttpResponse::notFound();
    }

private:
    HttpResponse login()
    {
        const auto fields = web_forms::urlEncodedFields(_request.body);
        // A field absent from the form reads as an empty string and is compared like any other
        // value.
        if (fields.value(QStringLiteral("luci_username")) != _device.login ||
            fields.value(QStringLiteral("luci_password")) != _device.password)
            return loginPage(403);
        // The session id goes into the cookie and the form token stays in the state, to be handed
        // out inside the pool form. The cookie's path limits it to the LuCI pages.
        const QByteArray session = web_forms::randomHex();
        _state.tokens.insert(session, web_forms::randomHex());
        return HttpResponse::redirect(302, "/cgi-bin/luci/admin/status/overview")
            .withHeader("Set-Cookie",
                        QByteArray(cookieName) + '=' + session + "; path=/cgi-bin/luci; HttpOnly");
    }

    HttpResponse poolsReply() const
    {
        return HttpResponse::html(200,
                                  poolsPage(_request.path.mid(luciPrefix.size()), _device, _state, _token));
    }

    // Relies on answer having copied the session's token into _token, which it does before it
    // calls any method that gets here.
    bool tokenAccepted(const QHash<QString, QString> &fields) const
    {
        return fields.value(QStringLiteral("token")).toLatin1() == _token;
    }

    HttpResponse changePools()
    {
        const auto fields = web_forms::urlEncodedFields(_request.body);
        if (!tokenAccepted(fields))
            return forbidden();
        const QString coin = fields.value(QStringLiteral("cbid.pools.default.coin_type"));
        // An unknown or missing coin type leaves the earlier choice in place, and the pools are
        // still saved.
        if (coinTypes.contains(coin))
            _state.coinType = coin;
        QList<PoolRecord> pools;
        for (int slot = 1; slot <= 3; ++slot) {
            const QString prefix = QStringLiteral("cbid.pools.default.pool%1").arg(slot);
            pools.append({fields.value(prefix + QStringLiteral("url")),
                          fields.value(prefix + QStringLiteral("user")),
                          fields.value(prefix + QStringLiteral("pw"))});
        }
        // Replaces the whole list, always with three entries. A blank slot stays as an empty
        // record, so the pools after it keep their position. The reply then shows the form with
        // the stored values.
        _device.pools = pools;
        return poolsReply();
    }

    // Reboot and pool restart differ only in the reply text: both reset the miner's start time,
    // and only once the token has matched.
    HttpResponse tokenCommand(const QByteArray &reply)
    {
        if (!tokenAccepted(web_forms::urlEncodedFields(_request.body)))
            return forbidden();
        restartMiner();
        return HttpResponse{200, {{"Content-Type", "text/plain"}}, reply};
    }

    void restartMiner() { _state.minerStartedMs = QDateTime::currentMSecsSinceEpoch(); }

    const HttpRequest &_request;
    DeviceRecord &_device;
    LuciState &_state;
    QByteArray _path;
    QByteArray _token;
};

} // namespace

HttpResponse whatsminerLuci(const HttpRequest &request, DeviceContext &context)
{
    // The constructor cuts off the prefix by its length without looking at it, so other paths have
    // to be turned away here.
    if (!request.path.startsWith(luciPrefix))
        return HttpResponse::notFound();
    // Held until the answer is complete, because requests for a device read and change the same
    // LuciState. The temporary Luci object is gone before the lock is released.
    const auto lock = states.lock();
    return Luci(request, context).answer();
}
