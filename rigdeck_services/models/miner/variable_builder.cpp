/*
 * Expands placeholders from two tables, one for worker templates and one for URLs, whose rows pair
 * a variable name with the function that gives its text. The name lists and the regular
 * expressions are made from the same rows, so a new row is enough for a variable to be listed,
 * matched and expanded. Both public builders pass their table and its expression to expand(),
 * which copies the text between matches and calls the provider of each name found. A provider gets
 * the device, its position in the task, the pool slot and the argument.
 */
#include "models/miner/variable_builder.h"

#include "models/miner/miner_fields.h"
#include "models/miner/pool_worker_name.h"
#include "util/dart_text.h"

#include <functional>
#include <vector>

namespace {

// What one placeholder occurrence is expanded for.
struct Expansion {
    const MinerFields &miner;
    int iteration;
    int poolIndex;
    // Absent without a colon, empty with a bare one, and withSeparator() depends on the
    // difference: "{mac}" keeps the colons, "{mac:}" removes them.
    std::optional<QString> argument;
};

using Provider = std::function<QString(const Expansion &)>;

struct Variable {
    const char *name;
    Provider provider;
};

using VariableTable = std::vector<Variable>;

// Null when the record has no pools or the slot lies outside them: with two pools, index 2 gives
// null and the variables read from it become empty text. The pointer leads into the record's own
// list.
const MinerPool *currentPool(const Expansion &expansion)
{
    const auto &pools = expansion.miner.pools;
    if (!pools || expansion.poolIndex < 0 || static_cast<std::size_t>(expansion.poolIndex) >= pools->size())
        return nullptr;
    return &(*pools)[static_cast<std::size_t>(expansion.poolIndex)];
}

QString currentWorker(const Expansion &expansion)
{
    const MinerPool *pool = currentPool(expansion);
    return pool ? pool->worker : QString();
}

QString currentUrl(const Expansion &expansion)
{
    const MinerPool *pool = currentPool(expansion);
    return pool ? pool->url : QString();
}

// With an argument, every `separator` of `text` becomes the argument's text up to its first
// ":" (an empty argument removes them).
QString withSeparator(QString text, QLatin1Char separator, const std::optional<QString> &argument)
{
    if (!argument)
        return text;
    // Only the text before the argument's first colon is used, so "{ip:-:x}" puts "-" between the
    // octets and ignores "x".
    return text.replace(separator, argument->section(QLatin1Char(':'), 0, 0));
}

// A piece of the argument read as an integer; 1 when missing or no number.
qint64 argumentNumber(const QStringList &pieces, qsizetype index)
{
    if (index >= pieces.size())
        return 1;
    return dart_text::intTryParse(pieces[index]).value_or(1);
}

// iteration + 1, or start + step * iteration with the argument "start:step".
QString runningNumber(const Expansion &expansion, int width)
{
    qint64 number = expansion.iteration + 1;
    // An empty argument, as in "{n:}", counts as none.
    if (expansion.argument && !expansion.argument->isEmpty()) {
        const QStringList pieces = expansion.argument->split(QLatin1Char(':'));
        // Unsigned, so that huge arguments wrap around instead of overflowing.
        const auto start = static_cast<quint64>(argumentNumber(pieces, 0));
        const auto step = static_cast<quint64>(argumentNumber(pieces, 1));
        // At iteration 2, "{n:5:10}" gives 5 + 10 * 2 = 25, and "{n:100}", whose step falls back
        // to 1, gives 102.
        number = static_cast<qint64>(start + step * static_cast<quint64>(expansion.iteration));
    }
    // The width is a minimum: with 3, 7 becomes "007" while 1234 stays whole.
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

Provider octet(std::size_t index)
{
    // The index is captured by value because the function lives on in the table after this call
    // returns.
    return [index](const Expansion &e) { return QString::number(e.miner.ip().octets()[index]); };
}

// The piece of a URL after its last "://": host, ":", port and whatever follows.
QString lastUrlPiece(const QString &url)
{
    // split() gives at least one piece even for an empty URL, so last() is valid here and in
    // "pool-host".
    return url.split(QStringLiteral("://")).last();
}

const VariableTable &workerTable()
{
    // The expression accepts an argument after each name, but only "ip", "mac" and the three
    // running numbers read it; "{host:x}" gives the same text as "{host}".
    static const VariableTable table{
        {"account", [](const Expansion &e) { return workerAccount(currentWorker(e)); }},
        {"worker", [](const Expansion &e) { return workerSuffix(currentWorker(e)); }},
        {"ip",
         [](const Expansion &e) {
             return withSeparator(e.miner.ip().toString(), QLatin1Char('.'), e.argument);
         }},
        {"ip1", octet(0)},
        {"ip2", octet(1)},
        {"ip3", octet(2)},
        {"ip4", octet(3)},
        {"mac",
         [](const Expansion &e) {
             return withSeparator(e.miner.mac.value_or(QString()), QLatin1Char(':'), e.argument);
         }},
        {"host", [](const Expansion &e) { return e.miner.host.value_or(QString()); }},
        {"n", [](const Expansion &e) { return runningNumber(e, 0); }},
        {"nn", [](const Expansion &e) { return runningNumber(e, 2); }},
        {"nnn", [](const Expansion &e) { return runningNumber(e, 3); }},
    };
    return table;
}

const VariableTable &urlTable()
{
    static const VariableTable table{
        // Scheme and host: the last "://" piece cut at its first ":".
        {"pool-host",
         [](const Expansion &e) {
             // The pieces "tcp" and "pool:3333" become "tcp" and "pool" and are joined again,
             // which keeps the scheme. A URL without "://" is a single piece and is cut the same
             // way.
             QStringList pieces = currentUrl(e).split(QStringLiteral("://"));
             pieces.last() = pieces.last().section(QLatin1Char(':'), 0, 0);
             return pieces.join(QStringLiteral("://"));
         }},
        {"port",
         [](const Expansion &e) { return lastUrlPiece(currentUrl(e)).section(QLatin1Char(':'), 1, 1); }},
    };
    return table;
}

QStringList namesOf(const VariableTable &table)
{
    QStringList names;
    for (const Variable &variable : table)
        names << QString::fromLatin1(variable.name);
    return names;
}

QRegularExpression expressionOf(const VariableTable &table)
{
    QStringList alternatives;
    // A name must be followed by ":" or "}", so "{nn}" is never taken for "{n}" and the order of
    // the rows does not affect matching.
    for (const Variable &variable : table)
        alternatives << QStringLiteral("\\{%1(:[^}]*)?\\}")
                            .arg(QRegularExpression::escape(QString::fromLatin1(variable.name)));
    return QRegularExpression(alternatives.join(QLatin1Char('|')));
}

std::optional<QString> expand(const std::optional<QString> &pattern, const VariableTable &table,
                              const QRegularExpression &expression, const MinerFields &miner, int iteration,
                              int poolIndex)
{
    if (!pattern || pattern->isEmpty())
        return std::nullopt;
    QString result;
    // End of the last placeholder handled. For "acc.{n}-x" at iteration 0, "acc." is copied, "1"
    // added, this moves to 7, and the tail "-x" follows after the loop.
    qsizetype done = 0;
    // Matching runs over the template, not the result, so a host name that itself contains "{n}"
    // is inserted as it is and not expanded again.
    auto matches = expression.globalMatch(*pattern);
    while (matches.hasNext()) {
        // The match is taken apart by hand below because the argument's capture group has a
        // different number in each alternative.
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(*pattern).mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        // "{n:5:10}": the name, then the argument "5:10" with its own colons.
        const QString inner = match.captured().mid(1, match.capturedLength() - 2);
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? inner : inner.left(colon);
        const std::optional<QString> argument =
            colon < 0 ? std::nullopt : std::optional(inner.mid(colon + 1));
        // The loop does not stop at a hit, so names must be unique within a table; a repeated one
        // would add its text twice.
        for (const Variable &variable : table)
            if (name == QLatin1String(variable.name))
                result += variable.provider({miner, iteration, poolIndex, argument});
    }
    result += QStringView(*pattern).mid(done);
    return result;
}

} // namespace

std::optional<QString> VariableBuilder::poolWorkerBuilder(const std::optional<QString> &pattern,
                                                          const MinerFields &miner, int iteration,
                                                          int poolIndex)
{
    return expand(pattern, workerTable(), workerVariablesExpression(), miner, iteration, poolIndex);
}

std::optional<QString> VariableBuilder::poolUrlBuilder(const std::optional<QString> &pattern,
                                                       const MinerFields &miner, int iteration, int poolIndex)
{
    // Only the URL table applies here: "{ip}" or "{n}" in a URL template is not matched and stays
    // as typed. The iteration is passed on, but neither URL variable reads it.
    return expand(pattern, urlTable(), urlVariablesExpression(), miner, iteration, poolIndex);
}

const QStringList &VariableBuilder::workerVariables()
{
    // Initialising this list builds the table first if need be, so the accessors can be called in
    // any order.
    static const QStringList names = namesOf(workerTable());
    return names;
}

const QStringList &VariableBuilder::urlVariables()
{
    static const QStringList names = namesOf(urlTable());
    return names;
}

const QRegularExpression &VariableBuilder::workerVariablesExpression()
{
    static const QRegularExpression expression = expressionOf(workerTable());
    return expression;
}

const QRegularExpression &VariableBuilder::urlVariablesExpression()
{
    static const QRegularExpression expression = expressionOf(urlTable());
    return expression;
}
