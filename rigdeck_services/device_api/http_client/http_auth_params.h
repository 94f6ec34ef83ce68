#pragma once

// The grammar shared by "WWW-Authenticate" challenges and "Authorization" credentials
// (RFC 7235): a scheme followed by name=value parameters, values as tokens or quoted strings,
// several challenges in one header. Header-only: the device emulator's digest check reads
// credentials with the same parser the client reads challenges with.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

struct HttpAuthParam {
    QByteArray name; // lower case
    QByteArray value;
};

// One challenge, or the credentials of one request.
struct HttpAuthScheme {
    QByteArray scheme;
    QList<HttpAuthParam> params;

    // The first value of the parameter `name` (lower case).
    std::optional<QByteArray> param(QByteArrayView name) const
    {
        for (const auto &[key, value] : params)
            if (key == name)
                return value;
        return std::nullopt;
    }
};

namespace http_auth_detail {

class Parser {
public:
    explicit Parser(QByteArrayView text) : _text(text) { }

    QList<HttpAuthScheme> schemes()
    {
        QList<HttpAuthScheme> schemes;
        while (skip(" \t,")) {
            const QByteArray token = readToken();
            if (token.isEmpty()) {
                ++_position; // a stray '=' or '"'
                continue;
            }
            skip(" \t");
            if (at('=')) {
                ++_position;
                skip(" \t");
                QByteArray value = at('"') ? readQuoted() : readToken();
                if (!schemes.isEmpty())
                    schemes.last().params.append({token.toLower(), std::move(value)});
            } else {
                schemes.append({token, {}});
            }
        }
        return schemes;
    }

private:
    static bool isTokenChar(char c) { return c > ' ' && c != ',' && c != '=' && c != '"' && c != 127; }

    bool at(char c) const { return _position < _text.size() && _text[_position] == c; }

    // Skips the characters of `set`; false at the end of the text.
    bool skip(QByteArrayView set)
    {
        while (_position < _text.size() && set.contains(_text[_position]))
            ++_position;
        return _position < _text.size();
    }

    QByteArray readToken()
    {
        const qsizetype start = _position;
        while (_position < _text.size() && isTokenChar(_text[_position]))
            ++_position;
        return _text.sliced(start, _position - start).toByteArray();
    }

    QByteArray readQuoted()
    {
        QByteArray value;
        ++_position; // the opening quote
        while (_position < _text.size() && _text[_position] != '"') {
            if (_text[_position] == '\\' && _position + 1 < _text.size())
                ++_position;
            value += _text[_position++];
        }
        ++_position; // the closing quote, if any
        return value;
    }

    QByteArrayView _text;
    qsizetype _position = 0;
};

} // namespace http_auth_detail

// The schemes of one header value in order. Never fails: what cannot be read is skipped.
inline QList<HttpAuthScheme> parseHttpAuth(QByteArrayView text)
{
    return http_auth_detail::Parser(text).schemes();
}

// `value` as a quoted string: in double quotes, with a backslash before '"' and '\'.
inline QByteArray quotedHttpString(QByteArray value)
{
    value.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + value + '"';
}
