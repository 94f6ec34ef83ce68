#include "models/farm/address_text.h"

#include "exceptions/app_exception.h"

#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <deque>
#include <optional>

namespace address_text {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What joins the two ends of a range: "-", "~", the dashes and the ellipsis.
bool isJoining(QChar c)
{
    return c == u'-' || c == u'~' || (c >= u'\u2010' && c <= u'\u2015') || c == u'\u2212' || c == u'\u2026';
}

bool opensProse(QChar c)
{
    return QStringView(u"([{<\"'").contains(c);
}

bool closesProse(QChar c)
{
    return QStringView(u")]}>\"'.:!?").contains(c);
}

// The shape of our notation (an address with an optional port, optionally "-" or "~" and one to
// four groups of an end, the last with an optional port) or Foreman's (four octets, each a
// number or "low-high"), as the whole word. Numbers of any length fit: the range's own reader
// says what is wrong with one too large. Possessive, so that a long run of digits is never
// split every way before the pattern fails.
const QRegularExpression &notationPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\d++\.){3}\d++(:\d++)?([-~](\d++\.){0,3}\d++(:?\d++)?)?)"
                       R"(|(\d++(-\d++)?\.){3}\d++(-\d++)?)")));
    return pattern;
}

constexpr int dotsOfAnAddress = 3;

bool holdsAddress(QStringView word)
{
    int dots = 0;
    for (qsizetype i = 1; i + 1 < word.size() && dots < dotsOfAnAddress; ++i)
        dots += word[i] == u'.' && isDigit(word[i - 1]) && isDigit(word[i + 1]);
    return dots == dotsOfAnAddress;
}

struct Word {
    qsizetype start;
    qsizetype end;
    int line;
    QStringView written;
    // The word without the prose around it; the word itself on the command line.
    QStringView core;
};

// What ends a word: a blank, or the ',' or ';' of a list.
bool endsWord(QChar c)
{
    return c.isSpace() || c == u',' || c == u';';
}

// The words of a text one at a time, with a look at the next two.
class Words {
public:
    Words(const QString &text, bool prose) : _text(text), _prose(prose) { }

    // The word `ahead` places on (0: the next one), or none at the text's end.
    const Word *peek(size_t ahead)
    {
        while (_ahead.size() <= ahead) {
            auto word = scan();
            if (!word)
                break;
            _ahead.push_back(*word);
        }
        return ahead < _ahead.size() ? &_ahead[ahead] : nullptr;
    }
    Word next()
    {
        peek(0);
        Word word = _ahead.front();
        _ahead.pop_front();
        return word;
    }

private:
    std::optional<Word> scan()
    {
        const qsizetype size = _text.size();
        const QChar *text = _text.constData();
        for (; _at < size && endsWord(text[_at]); ++_at)
            _line += text[_at] == u'\n';
        if (_at == size)
            return std::nullopt;
        const qsizetype start = _at;
        while (_at < size && !endsWord(text[_at]))
            ++_at;
        const QStringView written = QStringView(_text).sliced(start, _at - start);
        QStringView core = written;
        if (_prose) {
            while (!core.isEmpty() && opensProse(core.front()))
                core = core.sliced(1);
            while (!core.isEmpty() && closesProse(core.back()))
                core.chop(1);
        }
        return Word{start, _at, _prose ? _line : 0, written, core};
    }

    const QString &_text;
    bool _prose;
    std::deque<Word> _ahead;
    qsizetype _at = 0;
    int _line = 1;
};

// A word that stands between the two ends of a range written apart: "-", "~", a dash, "..",
// "to".
bool isJoiningWord(QStringView word)
{
    if (word.compare(u"to", Qt::CaseInsensitive) == 0)
        return true;
    return word != u"." &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return isJoining(c) || c == u'.'; });
}

// Whether `word` begins with a number, after the character that joins it to the word before.
bool beginsWithNumber(QStringView word)
{
    while (!word.isEmpty() && isJoining(word.front()))
        word = word.sliced(1);
    return !word.isEmpty() && isDigit(word.front());
}

// How many words after `from` the end of a range written apart from it takes in (the number
// after it, and the joining word between them); 0 when nothing follows it so.
size_t joinedAfter(const Word &from, Words &words)
{
    const Word *next = words.peek(0);
    if (!next || next->line != from.line)
        return 0;
    if (beginsWithNumber(next->core) && (isJoining(from.core.back()) || isJoining(next->core.front())))
        return 1;
    const Word *after = words.peek(1);
    if (isJoiningWord(next->written) && after && after->line == from.line && beginsWithNumber(after->core))
        return 2;
    return 0;
}

Reading readText(const QString &text, bool prose)
{
    Reading reading;
    const auto unreadable = [&](int line, QString written, QString reason) {
        ++reading.unreadableCount;
        if (reading.unreadable.size() < keptUnreadable)
            reading.unreadable.append({line, std::move(written), std::move(reason)});
    };
    Words words(text, prose);
    while (words.peek(0)) {
        const Word first = words.next();
        if (!holdsAddress(first.core)) {
            if (!prose)
                unreadable(0, first.written.toString(), QStringLiteral("validation.farm.unknown_notation"));
            continue;
        }
        Word last = first;
        while (const size_t joined = joinedAfter(last, words))
            for (size_t taken = 0; taken < joined; ++taken)
                last = words.next();
        if (last.start != first.start) {
            unreadable(first.line, text.sliced(first.start, last.end - first.start),
                       QStringLiteral("validation.farm.range_with_spaces"));
            continue;
        }
        auto range = readRange(first.core.toString());
        if (auto *read = std::get_if<IpAddressRange>(&range))
            reading.ranges.append(std::move(*read));
        else
            unreadable(first.line, first.written.toString(), std::get<QString>(std::move(range)));
    }
    return reading;
}

} // namespace

Reading read(const QString &text)
{
    return readText(text, true);
}

Reading readWords(const QString &words)
{
    return readText(words, false);
}

std::variant<IpAddressRange, QString> readRange(const QString &word)
{
    if (!notationPattern().match(word).hasMatch())
        return QStringLiteral("validation.farm.unknown_notation");
    try {
        IpAddressRange range = IpAddressRange::parse(word);
        if (range.start().port() == 0 || range.end().port() == 0)
            return QStringLiteral("validation.farm.invalid_port");
        return range;
    } catch (const ValidationException &error) {
        return error.message().value_or(QStringLiteral("validation.farm.ip_range"));
    } catch (const std::exception &) {
        // An end with more groups than its start.
        return QStringLiteral("validation.farm.ip_range");
    }
}

std::optional<DeviceIpAddress> readAddress(const QString &word)
{
    const auto range = readRange(word);
    const auto *read = std::get_if<IpAddressRange>(&range);
    if (!read || read->length() != 1)
        return std::nullopt;
    return read->start();
}

} // namespace address_text
