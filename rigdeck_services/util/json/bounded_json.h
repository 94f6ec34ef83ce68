#pragma once

// The one way JSON text enters the program: device replies, data files, settings, imported
// files. Untrusted text may nest without end or hold millions of tiny values; both cost far
// more memory than the text itself, and every recursive walk of a deep value (a copy, a
// comparison, a dump) may overflow the stack. The limits are checked while the text is parsed,
// so a hostile text fails before the memory grows.

#include "exceptions/app_exception.h"
#include "util/json/json.h"

#include <QByteArrayView>
#include <cstddef>
#include <optional>
#include <string>

namespace bounded_json {

// Arrays and objects inside each other, the outermost one counting as one level.
inline constexpr int maxDepth = 512;
// Values of any kind, arrays and objects included (a key is not one).
inline constexpr std::size_t maxValues = 250'000;

// A text over one of the limits: "error.json.too_deep" or "error.json.too_many_values" with the
// limit as argument (logged at trace level only: whoever catches it reports it). `what()` says
// the same in English, for texts that are not translated.
class LimitExceeded : public AppException {
public:
    LimitExceeded(const char *key, std::size_t limit, std::string english);
    const char *what() const noexcept override { return _english.c_str(); }

private:
    std::string _english;
};

// The JSON value of `text`. Throws Json::parse_error for text that is no JSON and
// LimitExceeded for text over the limits.
Json parse(QByteArrayView text);

// As `parse`, for stored texts (data files, settings): a syntax error is std::invalid_argument
// naming its place only, never the text around it, which may be a password.
Json parseStored(QByteArrayView text);

// A JSON text as it arrives (a device's reply), watched for the limits before it is whole: a
// text that must be over them fails with LimitExceeded at the piece that shows it, so that the
// rest is never received. Only a text that starts as JSON (its first byte past blanks is "{" or
// "[") is watched; any other passes. It counts the values from below (the lists, the objects
// and the commas between them), so a text it passes may still fail `parse`, never the other
// way round.
class StreamWatch {
public:
    void feed(QByteArrayView piece);

private:
    enum class State { start, json, text, escape, notJson };
    State _state = State::start;
    int _depth = 0;
    std::size_t _values = 0;
};

// As `parse`, with nothing for text that is no JSON. Still throws LimitExceeded: a reply that
// is too large to read is a failure, not a reply of another kind.
std::optional<Json> parseIfValid(QByteArrayView text);

} // namespace bounded_json
