/*
 * Turns command-line specs and JSON fleet files into the devices to emulate, in two stages. Both
 * inputs first become DeviceGroupSpecs through one key table, so a key is checked and stored alike
 * whichever way it arrives. buildFleet then lays the groups out on consecutive addresses and fills
 * what they left open from their family's defaults. Input that fails a check throws
 * std::invalid_argument. Address clashes show up only in the second stage, because a group without
 * a first address depends on the groups before it.
 */
#include "fleet_definition.h"

#include "families/family_table.h"
#include "util/json/json.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace {

// The checks in this file report through here. Since it never returns, callers go on to use the
// checked value without an else branch, and functions such as jsonValueText may end in a call to
// it without returning a value.
[[noreturn]] void fail(const QString &message)
{
    throw std::invalid_argument(message.toStdString());
}

int parseCount(const QString &text)
{
    bool ok = false;
    const int count = text.toInt(&ok);
    // toInt gives 0 for text it cannot read, so ok tells a parse failure from a number out of
    // range. The lower bound of 1 matters to buildFleet, which computes a group's last address as
    // first + count - 1.
    if (!ok || count < 1 || count > 65536)
        fail(QStringLiteral("count must be a whole number from 1 to 65536, not '%1'").arg(text));
    return count;
}

bool isLoopback(quint32 address)
{
    return (address >> 24) == 127;
}

QHostAddress parseLoopbackAddress(const QString &text)
{
    QHostAddress address;
    // The protocol is tested before the conversion, so an IPv6 address is refused, ::1 included.
    if (!address.setAddress(text) || address.protocol() != QHostAddress::IPv4Protocol ||
        !isLoopback(address.toIPv4Address()))
        fail(QStringLiteral("'%1' is no address in 127.0.0.0/8: emulated devices live on loopback only")
                 .arg(text));
    return address;
}

// "20ms", "2s", "1.5s"; a bare number is milliseconds.
std::chrono::milliseconds parseDuration(const char *key, const QString &text)
{
    // The anchors make the whole text match, so a sign, a space or another unit is refused. The
    // unit group stays empty for a bare number, which then counts as milliseconds below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)(ms|s)?$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        fail(QStringLiteral("%1 must look like 20ms or 1.5s, not '%2'").arg(QLatin1String(key), text));
    const double value = match.captured(1).toDouble();
    const double milliseconds = match.captured(2) == QLatin1String("s") ? value * 1000 : value;
    // Fractions are rounded to whole milliseconds: "1.5s" becomes 1500, "1.5ms" becomes 2 and
    // "0.4ms" becomes 0.
    return std::chrono::milliseconds(qRound64(milliseconds));
}

Misbehaviour parseMisbehaviour(const QString &text)
{
    const auto misbehaviour = misbehaviourByName(text);
    if (!misbehaviour)
        fail(QStringLiteral("misbehaviour must be one of %1, not '%2'")
                 .arg(misbehaviourNames().join(QStringLiteral(", ")), text));
    return *misbehaviour;
}

// A byte count from `least` to 64 Mi.
qsizetype parseSize(const char *key, qsizetype least, const QString &text)
{
    // This is 67108864, the figure the error message shows. The lower bound varies by key: 2 for
    // "size", 0 for "report-size".
    constexpr qsizetype most = 64 * 1024 * 1024;
    bool ok = false;
    const qsizetype size = text.toLongLong(&ok);
    if (!ok || size < least || size > most)
        fail(QStringLiteral("%1 must be a whole number from %2 to %3, not '%4'")
                 .arg(QLatin1String(key))
                 .arg(least)
                 .arg(most)
                 .arg(text));
    return size;
}

bool parseSwitch(const QString &text)
{
    // Just these two lower-case spellings pass, so "True", "1" or "yes" is an error instead of
    // silently meaning false.
    if (text != QLatin1String("true") && text != QLatin1String("false"))
        fail(QStringLiteral("mining must be true or false, not '%1'").arg(text));
    return text == QLatin1String("true");
}

QList<Quirk> parseQuirks(const QString &text)
{
    QList<Quirk> quirks;
    // Empty parts are skipped and blanks around a name are trimmed, so "sols-average,,
    // web-refused" gives two quirks. Order and repeats are kept as written.
    for (const QString &name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto quirk = quirkByName(name.trimmed());
        if (!quirk)
            fail(QStringLiteral("quirks must be some of %1, not '%2'")
                     .arg(quirkNames().join(QStringLiteral(", ")), name));
        quirks.append(*quirk);
    }
    return quirks;
}

QString parsePlatform(const QString &text)
{
    if (!QStringList{"aml", "bb", "cv", "xil"}.contains(text))
        fail(QStringLiteral("platform must be aml, bb, cv or xil, not '%1'").arg(text));
    return text;
}

// The reference is to the family object findFamily points at, not to a copy. Group specs and
// device records keep its address, so it has to outlive them.
const Family &parseFamily(const QString &text)
{
    const Family *family = findFamily(text);
    if (!family)
        fail(QStringLiteral("unknown family '%1' (known: %2)")
                 .arg(text, familyNames().join(QStringLiteral(", "))));
    return *family;
}

// One key a group accepts: its name as written in a spec or fleet file, its help text, and the
// function that checks the value and stores it in the group. The function is a plain pointer, so
// the lambdas in the table must not capture anything.
struct SpecKey {
    const char *name;
    const char *help;
    void (*apply)(DeviceGroupSpec &group, const QString &value);
};

// Adding a row here makes a key work in specs, fleet files and the help text at once, and the help
// lists the keys in this order. The parentheses at the end of a help text give the default, which
// is set elsewhere, in DeviceGroupSpec or buildFleet, and must be kept in step by hand.
const SpecKey specKeys[] = {
    {"count", "number of devices (1)", [](DeviceGroupSpec &g, const QString &v) { g.count = parseCount(v); }},
    {"first", "address of the first device, in 127.0.0.0/8 (after the previous group)",
     [](DeviceGroupSpec &g, const QString &v) { g.first = parseLoopbackAddress(v); }},
    {"model", "model name", [](DeviceGroupSpec &g, const QString &v) { g.model = v; }},
    {"firmware", "firmware version", [](DeviceGroupSpec &g, const QString &v) { g.firmware = v; }},
    {"login", "login the device accepts", [](DeviceGroupSpec &g, const QString &v) { g.login = v; }},
    {"password", "password the device accepts", [](DeviceGroupSpec &g, const QString &v) { g.password = v; }},
    {"platform", "control board: aml, bb, cv or xil (the family's usual one)",
     [](DeviceGroupSpec &g, const QString &v) { g.platform = parsePlatform(v); }},
    {"restorable", "version of the maker's firmware a CVITEK board can restore (none)",
     [](DeviceGroupSpec &g, const QString &v) { g.restorable = v; }},
    {"quirks",
     "reply shapes of particular builds, separated by commas: sols-average (Antminer: \"GHS av\" in "
     "the unit below its chains' rates, as a Z11 reporting Sol/s), web-refused (WhatsMiner: the web "
     "interface refuses every login, the API \"stats\" and \"devdetails\"), best-share-text (the "
     "cgminer pools' \"Best Share\" as text) (none)",
     [](DeviceGroupSpec &g, const QString &v) { g.quirks = parseQuirks(v); }},
    {"mining", "true or false (true)",
     [](DeviceGroupSpec &g, const QString &v) { g.mining = parseSwitch(v); }},
    {"latency", "wait before every reply: 20ms, 1.5s (0)",
     [](DeviceGroupSpec &g, const QString &v) { g.behaviour.latency = parseDuration("latency", v); }},
    {"misbehaviour",
     "none, no-answer, close-mid-reply or garbage; hostile hosts: endless-body, endless-archive (an "
     "endless body that opens as a gzip archive), huge-content-length, "
     "endless-header, huge-chunk, trickle (one byte a second) or endless-continue; JSON bombs in every "
     "JSON reply: deep-json (valid JSON nested `size` levels) or bracket-run (`size` bytes of \"[\"); "
     "a success that is no reply in every HTTP reply: login-page (a web login page) or empty-ok (no "
     "body); refused-page (a 401 with a web page in every HTTP reply); failing-commands (SSH commands "
     "exit with status 1) (none)",
     [](DeviceGroupSpec &g, const QString &v) { g.behaviour.misbehaviour = parseMisbehaviour(v); }},
    {"size", "of a JSON bomb: levels of deep-json, bytes of bracket-run, 2 to 64 Mi (100000)",
     [](DeviceGroupSpec &g, const QString &v) { g.behaviour.size = parseSize("size", 2, v); }},
    {"report-size",
     "bytes of a Kelvo diagnostic report, 0 to 64 Mi: its text, then lines of filler, each its "
     "number in 8 hexadecimal digits and a line feed (0: the text alone)",
     [](DeviceGroupSpec &g, const QString &v) { g.reportSize = parseSize("report-size", 0, v); }},
    {"only",
     "misbehave only in the replies to requests that begin with this text, such as "
     "\"POST /api/v1/system/reboot\" (every reply)",
     [](DeviceGroupSpec &g, const QString &v) { g.behaviour.only = v.toUtf8(); }},
    {"trickle-every", "wait between two bytes of a trickled reply: 10ms, 2s (1s)",
     [](DeviceGroupSpec &g, const QString &v) {
         g.behaviour.trickleEvery = parseDuration("trickle-every", v);
     }},
};

// Names must match exactly, case included. A key given twice in a spec is applied twice and the
// later value wins: "count=2:count=3" gives 3 devices. Quirks are likewise replaced, not added to.
void applyKey(DeviceGroupSpec &group, const QString &key, const QString &value)
{
    for (const SpecKey &specKey : specKeys) {
        if (key == QLatin1String(specKey.name)) {
            specKey.apply(group, value);
            return;
        }
    }
    fail(QStringLiteral("unknown key '%1'").arg(key));
}

// Fleet files may write numbers and switches as JSON values; the keys take them as text.
QString jsonValueText(const Json &value, const QString &key)
{
    // Strings are taken as they are, since dump() would wrap them in quotes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // dump() writes 10 as "10" and true as "true", the forms parseCount and parseSwitch read. A
    // count of 10.0 becomes "10.0" and is refused there. Null, lists and objects fall through to
    // the error.
    if (value.is_number() || value.is_boolean())
        return QString::fromStdString(value.dump());
    fail(QStringLiteral("'%1' must be a text, number or switch").arg(key));
}

QString requiredText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    // A missing key and a value of another type get the same error; numbers are not converted
    // here, unlike in jsonValueText.
    if (it == object.end() || !it->is_string())
        fail(QStringLiteral("'%1' must be a text").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

QList<PoolRecord> readPools(const Json &pools)
{
    if (!pools.is_array())
        fail(QStringLiteral("'pools' must be a list"));
    QList<PoolRecord> records;
    for (const Json &pool : pools) {
        if (!pool.is_object())
            fail(QStringLiteral("every pool must be an object with url, user and pass"));
        records.append({requiredText(pool, "url"), requiredText(pool, "user"), requiredText(pool, "pass")});
    }
    return records;
}

// The family is looked up first, wherever it stands in the object, so an entry without a valid
// family fails before its other keys are read.
DeviceGroupSpec readGroup(const Json &entry)
{
    if (!entry.is_object())
        fail(QStringLiteral("every entry of 'devices' must be an object"));
    DeviceGroupSpec group;
    group.family = &parseFamily(requiredText(entry, "family"));
    for (const auto &[key, value] : entry.items()) {
        const QString name = QString::fromStdString(key);
        if (name == QLatin1String("family"))
            continue;
        // Pools are a list of objects, which jsonValueText would refuse, so they bypass the key
        // table. That also leaves them out of command-line specs, where "pools" is an unknown key.
        if (name == QLatin1String("pools"))
            group.pools = readPools(value);
        else
            applyKey(group, name, jsonValueText(value, name));
    }
    return group;
}

} // namespace

DeviceGroupSpec parseDeviceSpec(const QString &text)
{
    // The split comes before anything else, so a value in a spec cannot contain a colon; a fleet
    // file can carry such a value.
    const QStringList parts = text.split(QLatin1Char(':'));
    DeviceGroupSpec group;
    group.family = &parseFamily(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf(QLatin1Char('='));
        // This refuses a part with no equals sign (-1) as well as one with an empty key (0).
        // Splitting at the first sign lets values contain more of them: "password=a=b" sets the
        // password to "a=b".
        if (equals <= 0)
            fail(QStringLiteral("'%1' in '%2' is no key=value pair").arg(parts[i], text));
        applyKey(group, parts[i].left(equals), parts[i].mid(equals + 1));
    }
    return group;
}

QList<DeviceGroupSpec> readFleetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read fleet file %1: %2").arg(path, file.errorString()));
    // With exceptions turned off, malformed JSON comes back as a discarded value and gets the same
    // message as a file of the wrong shape.
    const Json fleet = Json::parse(file.readAll().toStdString(), nullptr, false);
    // The order of the tests matters: looking up "devices" in a constant object is defined only
    // when the key exists.
    if (fleet.is_discarded() || !fleet.is_object() || !fleet.contains("devices") ||
        !fleet["devices"].is_array())
        fail(QStringLiteral("fleet file %1 must be a JSON object with a 'devices' list").arg(path));
    QList<DeviceGroupSpec> groups;
    for (const Json &entry : fleet["devices"]) {
        try {
            groups.append(readGroup(entry));
        } catch (const std::invalid_argument &error) {
            // Wraps the entry's error with its place in the file. The groups read so far give the
            // number, counted from 1: when the third entry fails, two are stored and the message
            // says entry 3.
            fail(QStringLiteral("%1, entry %2: %3")
                     .arg(path)
                     .arg(groups.size() + 1)
                     .arg(QString::fromUtf8(error.what())));
        }
    }
    return groups;
}

std::vector<DeviceRecord> buildFleet(const QList<DeviceGroupSpec> &groups)
{
    std::vector<DeviceRecord> devices;
    QSet<quint32> used;
    // Where the next group starts if it names no first address; each group moves this on to the
    // address after its own last one.
    quint32 next = QHostAddress(QStringLiteral("127.0.1.1")).toIPv4Address();
    for (const DeviceGroupSpec &group : groups) {
        const quint32 first = group.first ? group.first->toIPv4Address() : next;
        const quint64 last = quint64(first) + quint64(group.count) - 1;
        if ((last >> 24) != 127)
            fail(QStringLiteral("%1 devices from %2 leave 127.0.0.0/8")
                     .arg(group.count)
                     .arg(QHostAddress(first).toString()));
        const DeviceDefaults defaults = group.family->defaults();
        for (quint32 address = first; address <= last; ++address) {
            // The set spans all groups, so an explicit first address that reaches back into an
            // earlier group is caught at the first shared address.
            if (used.contains(address))
                fail(QStringLiteral("two devices at %1").arg(QHostAddress(address).toString()));
            used.insert(address);
            // A value given in the group wins over the default even when it is empty, because
            // value_or asks only whether one was set.
            devices.push_back(DeviceRecord{
                .family = group.family,
                .address = QHostAddress(address),
                .model = group.model.value_or(defaults.model),
                .firmware = group.firmware.value_or(defaults.firmware),
                .login = group.login.value_or(defaults.login),
                .password = group.password.value_or(defaults.password),
                .pools = group.pools,
                .platform = group.platform.value_or(QString()),
                .restorableFirmware = group.restorable.value_or(QString()),
                .mining = group.mining.value_or(true),
                .reportSize = group.reportSize,
                .behaviour = group.behaviour,
                .quirks = group.quirks,
            });
        }
        next = quint32(last) + 1;
    }
    return devices;
}

QString deviceSpecKeysHelp()
{
    QString help;
    // The negative width pads names on the right to 13 characters, the length of "trickle-every",
    // the longest key; a longer one would push its help text out of line.
    for (const SpecKey &key : specKeys)
        help += QStringLiteral("  %1  %2\n").arg(QLatin1String(key.name), -13).arg(QLatin1String(key.help));
    return help;
}
