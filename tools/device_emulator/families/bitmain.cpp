#include "families/bitmain_series.h"
#include "families/bitmain_web.h"
#include "families/family_table.h"
#include "protocols/cgminer_dialect.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

using namespace cgminer_dialect;

// The maker's firmware in place of the stock one: the device answers as a Kelvo device from
// now on, with that firmware's login, its model and pools kept.
void installMakersFirmware(DeviceRecord &device, const QString &version)
{
    const Family &kelvo = kelvoFamily();
    device.family = &kelvo;
    device.firmware = version;
    device.login = kelvo.defaults().login;
    device.password = kelvo.defaults().password;
}

// The words of a command as a POSIX shell splits them: blanks separate words, single quotes
// keep everything up to the next one, a backslash outside quotes keeps the next character.
QStringList shellWords(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == QLatin1Char('\'') && command.indexOf(QLatin1Char('\''), i + 1) > i) {
            const qsizetype end = command.indexOf(QLatin1Char('\''), i + 1);
            word += command.mid(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

const QString apiDescription = QStringLiteral("cgminer 1.0.0");

QByteArray version(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    return cgminerText(success(22, QStringLiteral("CGMiner versions"), apiDescription, "VERSION",
                               Json::array({Json{{"BMMiner", "1.0.0"},
                                                 {"API", "3.1"},
                                                 {"Miner", "49.0.1.3"},
                                                 {"CompileTime", device.firmware.toStdString()},
                                                 {"Type", device.model.toStdString()}}})));
}

// The older generation's two entries, glued without a comma as its miner program writes them.
QByteArray olderStats(const DeviceRecord &device, const AntminerSeries &series)
{
    QByteArray text =
        cgminerText(success(70, QStringLiteral("CGMiner stats"), QStringLiteral("cgminer 4.9.0"), "STATS",
                            olderStatsEntries(device, series, elapsedSeconds())));
    return text.replace("},{\"STATS\":0", "}{\"STATS\":0");
}

// Its two entries glued without a comma, a stray comma at the end of the second, the current
// rate as text: as the stock miner program writes them.
QByteArray stats(const CgminerCommand &, DeviceContext &context)
{
    const DeviceRecord &device = context.device;
    if (const AntminerSeries *series = olderSeriesOf(device))
        return olderStats(device, *series);
    const double rate = hashrate(device, 104000);
    const Json first{{"BMMiner", "1.0.0"},
                     {"Miner", "49.0.1.3"},
                     {"CompileTime", device.firmware.toStdString()},
                     {"Type", device.model.toStdString()}};
    const Json second{{"STATS", 0},
                      {"ID", "BTM_SOC0"},
                      {"Elapsed", elapsedSeconds()},
                      {"GHS 5s", QString::number(rate * 1.01, 'f', 2).toStdString()},
                      {"GHS av", rate},
                      {"rate_unit", "GH"},
                      {"fan_num", 4},
                      {"fan1", 5880},
                      {"fan2", 5880},
                      {"fan3", 5040},
                      {"fan4", 5040},
                      {"temp_num", 3},
                      {"temp1", 62},
                      {"temp2", 64},
                      {"temp3", 63},
                      {"temp2_1", 71},
                      {"temp2_2", 74},
                      {"temp2_3", 72},
                      {"temp_pcb1", "55-58-62-61"},
                      {"temp_pcb2", "56-59-64-62"},
                      {"temp_pcb3", "55-57-63-61"},
                      {"temp_chip1", "64-67-71-70"},
                      {"temp_chip2", "65-68-74-71"},
                      {"temp_chip3", "64-66-72-70"},
                      {"chain_consumption1", device.mining ? 1080 : 0},
                      {"chain_consumption2", device.mining ? 1095 : 0},
                      {"chain_consumption3", device.mining ? 1077 : 0}};
    QByteArray text = cgminerText(
        success(70, QStringLiteral("CGMiner stats"), apiDescription, "STATS", Json::array({first, second})));
    text.replace("},{\"STATS\":0", "}{\"STATS\":0");
    text.replace("}],\"id\":1}", ",}],\"id\":1}");
    return text;
}

QByteArray summary(const CgminerCommand &, DeviceContext &context)
{
    const double rate = hashrate(context.device, 104000);
    return cgminerText(success(11, QStringLiteral("Summary"), apiDescription, "SUMMARY",
                               Json::array({Json{{"Elapsed", elapsedSeconds()},
                                                 {"GHS 5s", rate * 1.01},
                                                 {"GHS av", rate},
                                                 {"GHS 30m", rate * 0.99},
                                                 {"Accepted", 4057},
                                                 {"Rejected", 11},
                                                 {"Hardware Errors", 562}}})));
}

QByteArray pools(const CgminerCommand &, DeviceContext &context)
{
    const Json list = poolList(context.device);
    return cgminerText(
        success(7, QStringLiteral("%1 Pool(s)").arg(list.size()), apiDescription, "POOLS", list));
}

// The stock miner program knows no device details and says so in the plain-text form.
QByteArray devDetails(const CgminerCommand &, DeviceContext &)
{
    return QStringLiteral("STATUS=E,When=%1,Code=14,Msg=Invalid command,Description=%2|")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(apiDescription)
        .toUtf8();
}

// Antminer stock firmware: CGI scripts behind HTTP digest authentication (AntminerWeb), the
// cgminer API, and SSH on the control board.
class Antminer final : public Family {
public:
    Antminer()
        : Family(QStringLiteral("bitmain"), {Service::http, Service::cgminer, Service::ssh},
                 {.model = "Antminer S19j Pro",
                  .firmware = "Thu Apr 13 10:38:39 CST 2023",
                  .login = "root",
                  .password = "kelp"})
    { }

    HttpResponse http(const HttpRequest &request, DeviceContext &context) const override
    {
        return _web.answer(request, context.device);
    }

    // The plugin's steps on the control board, whose root account needs no credentials:
    // "install-firmware --name N --version V [--model M]" puts the maker's firmware on the
    // device; "restore-cvitek-firmware" brings back the copy a CVITEK board holds, if any. Either
    // way the device restarts on that firmware.
    SshOutcome ssh(const QString &command, DeviceContext &context) const override
    {
        const QStringList words = shellWords(command);
        const QString program = words.value(0);
        if (program == QLatin1String("install-firmware")) {
            const qsizetype version = words.indexOf(QLatin1String("--version"));
            if (words.indexOf(QLatin1String("--name")) < 0 || version < 0 || version + 1 >= words.size())
                return {.exitStatus = 2,
                        .errorOutput = "usage: install-firmware --name N --version V [--model M]\n"};
            installMakersFirmware(context.device, words[version + 1]);
            return {.output = "Firmware installed, restarting\n"};
        }
        if (program == QLatin1String("restore-cvitek-firmware")) {
            if (context.device.platform != QLatin1String("cv"))
                return {.exitStatus = 1, .errorOutput = "restore-cvitek-firmware: no CVITEK control board\n"};
            if (context.device.restorableFirmware.isEmpty())
                return {.output = "Nothing to restore\n"};
            installMakersFirmware(context.device, context.device.restorableFirmware);
            return {.output = "Firmware restored, restarting\n"};
        }
        return Family::ssh(command, context);
    }

    bool sshLoginOpen(const DeviceRecord &) const override { return true; }

    QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const override
    {
        static const Commands commands{
            {"version", version}, {"stats", stats},           {"summary", summary},
            {"pools", pools},     {"devdetails", devDetails},
        };
        return answer(commands, command, context);
    }

private:
    AntminerWeb _web;
};

} // namespace

const Family &bitmainFamily()
{
    static const Antminer family;
    return family;
}

void restoreStockFirmware(DeviceRecord &device)
{
    const Family &stock = bitmainFamily();
    device.family = &stock;
    device.firmware = stock.defaults().firmware;
    device.login = stock.defaults().login;
    device.password = stock.defaults().password;
    device.sessionId.clear();
}
