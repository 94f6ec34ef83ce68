#include "runtime/logging/secret_redactor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Parts of a name, with "_" and "-" left out and in any case, that make its value a secret.
constexpr std::array<QLatin1StringView, 10> secretParts{
    QLatin1StringView("password"),   QLatin1StringView("passwd"),    QLatin1StringView("passphrase"),
    QLatin1StringView("pwd"),        QLatin1StringView("token"),     QLatin1StringView("apikey"),
    QLatin1StringView("secret"),     QLatin1StringView("sessionid"), QLatin1StringView("sysauth"),
    QLatin1StringView("privatekey"),
};

// Whole words of a name that make its value a secret: "wallet_pass", "pass1", "wpa_psk", the
// LuCI session token ";stok=".
constexpr std::array<QLatin1StringView, 4> secretWords{
    QLatin1StringView("pass"),
    QLatin1StringView("psw"),
    QLatin1StringView("psk"),
    QLatin1StringView("stok"),
};

// Headers whose whole value is a credential: the rest of their line goes.
constexpr std::array<QLatin1StringView, 4> credentialHeaders{
    QLatin1StringView("authorization"),
    QLatin1StringView("proxy-authorization"),
    QLatin1StringView("cookie"),
    QLatin1StringView("set-cookie"),
};

// cgminer commands whose parameter holds a password at a fixed place among its
// comma-separated fields; that field and everything after it go.
struct PositionalCommand {
    QLatin1StringView name;
    int passwordField;
};
constexpr std::array<PositionalCommand, 1> positionalCommands{{
    {QLatin1StringView("addpool"), 2}, // url,user,pass
}};

// How far after a positional command its JSON "parameter" may stand.
constexpr qsizetype parameterReach = 64;
// An HTML input tag longer than this is not taken for one.
constexpr qsizetype maxTagLength = 4096;

constexpr auto nameCharacters = [] {
    std::array<bool, 128> table{};
    for (char c = 'a'; c <= 'z'; ++c)
        table[c] = table[c - 'a' + 'A'] = true;
    for (char c = '0'; c <= '9'; ++c)
        table[c] = true;
    table['_'] = table['-'] = true;
    return table;
}();

bool isNameChar(QChar c)
{
    return c.unicode() < 128 && nameCharacters[c.unicode()];
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The words of a name: split at "_" and "-", where a lower-case letter meets an upper-case
// one, and where letters meet digits.
bool hasSecretWord(QStringView name)
{
    qsizetype start = 0;
    for (qsizetype i = 1; i <= name.size(); ++i) {
        const bool boundary = i == name.size() || name[i] == u'_' || name[i] == u'-' ||
                              (name[i - 1].isLower() && name[i].isUpper()) ||
                              isAsciiDigit(name[i - 1]) != isAsciiDigit(name[i]);
        if (!boundary)
            continue;
        const QStringView word = name.sliced(start, i - start);
        if (word.size() == 3 || word.size() == 4)
            for (const auto &secret : secretWords)
                if (word.compare(secret, Qt::CaseInsensitive) == 0)
                    return true;
        start = i < name.size() && (name[i] == u'_' || name[i] == u'-') ? i + 1 : i;
    }
    return false;
}

// Names are short: they are compared as lower-case ASCII without "_" and "-", on the stack.
bool isSecretName(QStringView name, bool quoted)
{
    std::array<char, 64> buffer;
    std::string heap;
    char *squeezed = buffer.data();
    if (name.size() > qsizetype(buffer.size())) {
        heap.resize(name.size());
        squeezed = heap.data();
    }
    qsizetype length = 0;
    for (const QChar c : name) {
        const char ascii = char(c.unicode()); // name characters are ASCII
        if (ascii != '_' && ascii != '-')
            squeezed[length++] = ascii >= 'A' && ascii <= 'Z' ? char(ascii + ('a' - 'A')) : ascii;
    }
    const std::string_view text(squeezed, length);
    // Every secret part and word holds one of these letters; most names hold none.
    if (text.find_first_of("pstk") == std::string_view::npos)
        return false;
    for (const auto &part : secretParts)
        if (text.find(std::string_view(part.data(), part.size())) != std::string_view::npos)
            return true;
    // The JSON key "key": API keys are sent so.
    return text.ends_with("pw") || (quoted && text == "key" && name.size() == 3) || hasSecretWord(name);
}

template <size_t N>
bool isOneOf(QStringView name, const std::array<QLatin1StringView, N> &names)
{
    for (const auto &candidate : names)
        if (name.size() == candidate.size() && name.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where a bare value ends.
bool isValueStop(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u';':
    case u'&':
    case u'}':
    case u']':
    case u'"':
    case u'\'':
        return true;
    default:
        return isBlank(c);
    }
}

// One pass over a text, copying it to the result with each secret replaced by the mask.
class Redaction {
public:
    explicit Redaction(const QString &text) : _text(text), _n(text.size()) { }

    QString run()
    {
        qsizetype i = 0;
        while (i < _n) {
            if (isNameChar(_text[i])) {
                qsizetype end = i;
                while (end < _n && isNameChar(_text[end]))
                    ++end;
                i = std::max(end, afterName(i, end));
            } else if (_text[i] == u'<') {
                i = afterTag(i);
            } else {
                ++i;
            }
        }
        if (_copied == 0)
            return _text; // nothing masked: the same text, shared
        _result += QStringView(_text).sliced(_copied);
        return _result;
    }

private:
    // Handles the name at [start, end); returns where scanning goes on.
    qsizetype afterName(qsizetype start, qsizetype end)
    {
        const QStringView name = QStringView(_text).sliced(start, end - start);
        if (end + 2 < _n && _text[end] == u':' && _text[end + 1] == u'/' && _text[end + 2] == u'/')
            return afterUrlAuthority(end + 3);
        for (const auto &command : positionalCommands) {
            if (name.size() != command.name.size() || name.compare(command.name, Qt::CaseInsensitive) != 0)
                continue;
            if (end < _n && _text[end] == u'|') // the plain API: "addpool|url,user,pass"
                return maskFields(end + 1, parameterEnd(end + 1), command.passwordField);
            _pendingField = command.passwordField;
            _pendingUntil = end + parameterReach;
        }
        const qsizetype value = valueStart(end);
        if (value < 0)
            return end;
        if (isOneOf(name, credentialHeaders)) {
            qsizetype lineEnd = value;
            while (lineEnd < _n && _text[lineEnd] != u'\r' && _text[lineEnd] != u'\n')
                ++lineEnd;
            if (lineEnd > value)
                maskSpan(value, lineEnd);
            return lineEnd;
        }
        if (_pendingField && start <= _pendingUntil && name == QLatin1StringView("parameter")) {
            const int field = *std::exchange(_pendingField, std::nullopt);
            return maskQuotedFields(value, field);
        }
        if (!isSecretName(name, start > 0 && isQuote(_text[start - 1])))
            return end;
        return maskValue(value);
    }

    // After a name: a closing quote (escaped inside a JSON string), blanks, ":" or "=",
    // blanks. The value's start, or -1 when no value follows.
    qsizetype valueStart(qsizetype at) const
    {
        if (at + 1 < _n && _text[at] == u'\\' && isQuote(_text[at + 1]))
            at += 2;
        else if (at < _n && isQuote(_text[at]))
            ++at;
        while (at < _n && isBlank(_text[at]))
            ++at;
        if (at >= _n || (_text[at] != u':' && _text[at] != u'='))
            return -1;
        ++at;
        while (at < _n && isBlank(_text[at]))
            ++at;
        return at;
    }

    bool isEscapedQuoteAt(qsizetype at) const
    {
        return at + 1 < _n && _text[at] == u'\\' && _text[at + 1] == u'"';
    }

    // Masks the value at `at`; returns its end.
    qsizetype maskValue(qsizetype at)
    {
        if (at >= _n)
            return at;
        const QChar first = _text[at];
        if (isQuote(first)) {
            const qsizetype close = quotedEnd(at + 1, first);
            maskSpan(at + 1, close);
            return std::min(close + 1, _n);
        }
        if (isEscapedQuoteAt(at)) {
            const qsizetype close = escapedQuotedEnd(at + 2);
            maskSpan(at + 2, close);
            return std::min(close + 2, _n);
        }
        if (first == u'{' || first == u'[') {
            const qsizetype end = bracketsEnd(at);
            maskSpan(at, end);
            return end;
        }
        const qsizetype end = runEnd(at);
        if (end > at)
            maskSpan(at, end);
        return end;
    }

    // The closing quote of a quoted text whose content starts at `at`, backslash escapes
    // skipped; the text's end when it never closes.
    qsizetype quotedEnd(qsizetype at, QChar quote) const
    {
        while (at < _n && _text[at] != quote)
            at += _text[at] == u'\\' ? 2 : 1;
        return std::min(at, _n);
    }

    // The same inside a JSON string, where the quotes of the inner text are \" and its
    // escapes doubled: the position of the closing \".
    qsizetype escapedQuotedEnd(qsizetype at) const
    {
        bool innerEscape = false;
        while (at < _n) {
            QChar c = _text[at];
            qsizetype width = 1;
            if (c == u'\\' && at + 1 < _n) {
                c = _text[at + 1];
                width = 2;
            }
            if (innerEscape)
                innerEscape = false;
            else if (c == u'\\')
                innerEscape = true;
            else if (c == u'"' && width == 2)
                return at;
            at += width;
        }
        return _n;
    }

    // The end of an object or list that starts at `at`, nested ones and quoted texts
    // included; the text's end when it never closes.
    qsizetype bracketsEnd(qsizetype at) const
    {
        int depth = 0;
        while (at < _n) {
            const QChar c = _text[at];
            if (c == u'"') {
                at = quotedEnd(at + 1, c);
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if ((c == u'}' || c == u']') && --depth == 0) {
                return at + 1;
            }
            ++at;
        }
        return _n;
    }

    // A bare value: up to a blank, a separator, a quote or a closing bracket.
    qsizetype runEnd(qsizetype at) const
    {
        while (at < _n && !isValueStop(_text[at]) && !isEscapedQuoteAt(at))
            ++at;
        return at;
    }

    // A plain API parameter: up to a blank or a quote.
    qsizetype parameterEnd(qsizetype at) const
    {
        while (at < _n && !isBlank(_text[at]) && !isQuote(_text[at]) && !isEscapedQuoteAt(at))
            ++at;
        return at;
    }

    // Masks the fields of [start, end) from the comma-separated field `field` on.
    qsizetype maskFields(qsizetype start, qsizetype end, int field)
    {
        for (qsizetype at = start; at < end && field > 0; ++at) {
            if (_text[at] == u'\\') // an escaped comma belongs to its field
                ++at;
            else if (_text[at] == u',' && --field == 0 && at + 1 < end)
                maskSpan(at + 1, end);
        }
        return end;
    }

    // As `maskFields`, for a quoted value at `at`.
    qsizetype maskQuotedFields(qsizetype at, int field)
    {
        if (at < _n && isQuote(_text[at])) {
            const qsizetype close = quotedEnd(at + 1, _text[at]);
            maskFields(at + 1, close, field);
            return close;
        }
        if (isEscapedQuoteAt(at)) {
            const qsizetype close = escapedQuotedEnd(at + 2);
            maskFields(at + 2, close, field);
            return close;
        }
        return at;
    }

    // scheme://user:password@host: the password goes, up to the last "@" of the authority.
    qsizetype afterUrlAuthority(qsizetype start)
    {
        qsizetype end = start;
        qsizetype lastAt = -1;
        while (end < _n && _text[end] != u'/' && !isBlank(_text[end]) && !isQuote(_text[end]) &&
               _text[end] != u'\\' && _text[end] != u'<' && _text[end] != u'>') {
            if (_text[end] == u'@')
                lastAt = end;
            ++end;
        }
        if (lastAt < 0)
            return start;
        const qsizetype colon = QStringView(_text).sliced(start, lastAt - start).indexOf(u':');
        if (colon >= 0 && start + colon + 1 < lastAt)
            maskSpan(start + colon + 1, lastAt);
        return lastAt + 1;
    }

    // <input type="password" value="…">: the value goes, wherever the attributes stand.
    qsizetype afterTag(qsizetype at)
    {
        const QStringView rest = QStringView(_text).sliced(at + 1);
        if (!rest.startsWith(QLatin1StringView("input"), Qt::CaseInsensitive) || rest.size() < 6 ||
            !(isBlank(rest[5]) || rest[5] == u'/' || rest[5] == u'>'))
            return at + 1;
        const qsizetype close = QStringView(_text).sliced(at, std::min(maxTagLength, _n - at)).indexOf(u'>');
        if (close < 0)
            return at + 1;
        const qsizetype end = at + close;
        bool password = false;
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        for (qsizetype i = at + 6; i < end;) {
            if (!isNameChar(_text[i])) {
                ++i;
                continue;
            }
            const qsizetype nameStart = i;
            while (i < end && isNameChar(_text[i]))
                ++i;
            const QStringView name = QStringView(_text).sliced(nameStart, i - nameStart);
            while (i < end && isBlank(_text[i]))
                ++i;
            if (i >= end || _text[i] != u'=')
                continue;
            ++i;
            while (i < end && isBlank(_text[i]))
                ++i;
            qsizetype start = i;
            qsizetype stop;
            if (i < end && isQuote(_text[i])) {
                stop = std::min(quotedEnd(i + 1, _text[i]), end);
                start = i + 1;
                i = stop + 1;
            } else {
                // A bare value ends at a blank, or at the "/" of a tag that closes itself.
                while (i < end && !isBlank(_text[i]) && !(_text[i] == u'/' && i + 1 == end))
                    ++i;
                stop = i;
            }
            const QStringView value = QStringView(_text).sliced(start, stop - start);
            if (name.compare(QLatin1StringView("type"), Qt::CaseInsensitive) == 0)
                password = value.compare(QLatin1StringView("password"), Qt::CaseInsensitive) == 0;
            else if (name.compare(QLatin1StringView("value"), Qt::CaseInsensitive) == 0) {
                valueStart = start;
                valueEnd = stop;
            }
        }
        if (!password)
            return at + 1;
        if (valueEnd > valueStart)
            maskSpan(valueStart, valueEnd);
        return end + 1;
    }

    void maskSpan(qsizetype start, qsizetype end)
    {
        if (start < _copied || end <= start)
            return;
        if (_result.isEmpty())
            _result.reserve(_n);
        _result += QStringView(_text).sliced(_copied, start - _copied);
        _result += QLatin1StringView(SecretRedactor::mask);
        _copied = end;
    }

    const QString &_text;
    const qsizetype _n;
    QString _result;
    qsizetype _copied = 0;
    // A positional command seen: its JSON "parameter" may follow up to `_pendingUntil`.
    std::optional<int> _pendingField;
    qsizetype _pendingUntil = 0;
};

} // namespace

QString SecretRedactor::redact(const QString &text)
{
    return Redaction(text).run();
}
