#include "models/farm/address_text.h"

#include "exceptions/app_exception.h"

#include <QRegularExpression>
#include <QStringView>

namespace address_text {

namespace {

// A run of numbers and the characters that join them in any address notation, a network mask's
// "/" included, so that a notation is judged whole and never cut down to a part that reads. It
// may not start right after a digit or a ".".
const QRegularExpression &piecePattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?<![.\d])\d+(?:[.:~/-]\d+)*)"));
    return pattern;
}

// The shape of our notation (an address with an optional port, optionally "-" or "~" and one to
// four groups of an end, the last with an optional port) or Foreman's (four octets, each a
// number or "low-high"), as the whole piece. Numbers of any length fit: the range's own reader
// says what is wrong with one too large. Possessive, so that a long run of digits is never
// split every way before the pattern fails.
const QRegularExpression &notationPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\d++\.){3}\d++(:\d++)?([-~](\d++\.){0,3}\d++(:?\d++)?)?)"
                       R"(|(\d++(-\d++)?\.){3}\d++(-\d++)?)")));
    return pattern;
}

constexpr qsizetype dotsOfAnAddress = 3;

// Why `piece` is no range; none when it is one, which then joins `ranges`.
std::optional<QString> readPiece(const QString &piece, QList<IpAddressRange> &ranges)
{
    if (!notationPattern().match(piece).hasMatch())
        return QStringLiteral("validation.farm.unknown_notation");
    try {
        ranges.append(IpAddressRange::parse(piece));
        return std::nullopt;
    } catch (const ValidationException &error) {
        return error.message().value_or(QStringLiteral("validation.farm.ip_range"));
    } catch (const std::exception &) {
        // An end with more groups than its start.
        return QStringLiteral("validation.farm.ip_range");
    }
}

} // namespace

Reading read(const QString &text)
{
    Reading reading;
    int line = 1;
    qsizetype counted = 0;
    auto pieces = piecePattern().globalMatch(text);
    while (pieces.hasNext()) {
        const auto match = pieces.next();
        const QString piece = match.captured();
        if (piece.count(u'.') < dotsOfAnAddress)
            continue;
        line += int(QStringView(text).sliced(counted, match.capturedStart() - counted).count(u'\n'));
        counted = match.capturedStart();
        const auto reason = readPiece(piece, reading.ranges);
        if (!reason)
            continue;
        ++reading.unreadableCount;
        if (reading.unreadable.size() < keptUnreadable)
            reading.unreadable.append({line, piece, *reason});
    }
    return reading;
}

} // namespace address_text
