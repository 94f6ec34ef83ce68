/*
 * Turns the command line into an EmulatorOptions: the groups of devices, the port map and the
 * traffic log's path. parse() works in stages, first syntax, then help, then devices, then ports,
 * and stops at the first problem. Bad arguments caught here go through fail(), which throws
 * std::invalid_argument, so the code after a check can rely on it. The help text is built from the
 * family table and the service names, so a new family shows up there without an edit.
 */
#include "emulator_options.h"

#include "families/family_table.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

QString helpText()
{
    QString families;
    for (const Family *family : familyTable()) {
        QStringList ports;
        for (Service service : family->services())
            ports << serviceName(service);
        // The negative width pads on the right to 11 characters, which lines up the port lists:
        // "bitmain" gets four blanks. A longer name would push its list out of line.
        families +=
            QStringLiteral("  %1  %2\n").arg(family->name(), -11).arg(ports.join(QStringLiteral(", ")));
    }
    return QStringLiteral(
               "Usage: rigdeck-emulator [--device SPEC]... [--fleet FILE] [--port-offset N] [--port "
               "SERVICE=PORT]... [--traffic FILE]\n"
               "\n"
               "Serves emulated mining devices on loopback addresses (127.0.0.0/8) until SIGTERM or SIGINT.\n"
               "Prints \"ready N\" (N: listeners) on stdout once every listener is bound. An address "
               "without\n"
               "a device refuses connections, as on a real network.\n"
               "\n"
               "Options:\n"
               "  --device SPEC         a group of devices: FAMILY[:KEY=VALUE]...\n"
               "  --fleet FILE          groups from a JSON file: {\"devices\": [{\"family\": ..., KEY: "
               "VALUE, ...,\n"
               "                        \"pools\": [{\"url\": ..., \"user\": ..., \"pass\": ...}]}, ...]}\n"
               "  --port-offset N       add N to every port (standard ports need root)\n"
               "  --port SERVICE=PORT   listen on PORT for SERVICE (%1)\n"
               "  --traffic FILE        log every connection and every request answered (JSON lines)\n"
               "  -h, --help            this text\n"
               "\n"
               "Families and the services their devices listen on (http 80, https 443, cgminer 4028, ssh "
               "22):\n"
               "%2"
               "\n"
               "Keys of a group (defaults in brackets):\n"
               "%3"
               "\n"
               "Example: rigdeck-emulator --device bitmain:count=10:first=127.0.1.1:latency=20ms \\\n"
               "                          --device microBt:count=2:misbehaviour=no-answer\n")
        .arg(serviceNames().join(QStringLiteral(", ")), families, deviceSpecKeysHelp());
}

void applyPortOverride(PortMap &ports, const QString &text)
{
    // Without "=" the index is -1, and left(-1) and mid(0) both give the whole text. That does no
    // harm, because the check below refuses any index under 1, which also covers an empty service
    // name as in "=80".
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const auto service = serviceByName(text.left(equals));
    bool ok = false;
    const uint port = text.mid(equals + 1).toUInt(&ok);
    // The range is checked on the wide integer, before the cast to 16 bits: "http=70000" is
    // refused here, where the cast alone would turn it into port 4464.
    if (equals <= 0 || !service || !ok || port < 1 || port > 65535)
        fail(QStringLiteral("--port takes SERVICE=PORT with SERVICE one of %1, not '%2'")
                 .arg(serviceNames().join(QStringLiteral(", ")), text));
    ports.set(*service, static_cast<quint16>(port));
}

} // namespace

EmulatorOptions EmulatorOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption device(QStringLiteral("device"), QString(), QStringLiteral("SPEC"));
    const QCommandLineOption fleet(QStringLiteral("fleet"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption portOffset(QStringLiteral("port-offset"), QString(), QStringLiteral("N"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("SERVICE=PORT"));
    const QCommandLineOption traffic(QStringLiteral("traffic"), QString(), QStringLiteral("FILE"));
    parser.addOptions({help, device, fleet, portOffset, port, traffic});
    // parse() reports errors through its return value, where process() would print them and end
    // the program itself.
    if (!parser.parse(arguments))
        fail(parser.errorText());
    // Help comes before the checks for stray arguments and missing devices, so --help works on its
    // own; an unknown option next to it still fails above.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpText()), stdout);
        std::exit(0);
    }
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    EmulatorOptions options;
    // Groups from fleet files come before those from --device, whatever their order on the command
    // line; within each option the given order is kept.
    for (const QString &file : parser.values(fleet))
        options.groups += readFleetFile(file);
    for (const QString &spec : parser.values(device))
        options.groups += parseDeviceSpec(spec);
    if (options.groups.isEmpty())
        fail(QStringLiteral("no devices: give --device or --fleet (see --help)"));
    if (parser.isSet(portOffset)) {
        bool ok = false;
        const int offset = parser.value(portOffset).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("--port-offset takes a whole number"));
        options.ports.shift(offset);
    }
    // Overrides follow the shift, so a port given with --port is used as written: with
    // --port-offset 8000 and --port http=8080, 8080 gets no offset. If a service is named twice,
    // the later one is set last.
    for (const QString &override : parser.values(port))
        applyPortOverride(options.ports, override);
    options.trafficLog = parser.value(traffic);
    return options;
}
