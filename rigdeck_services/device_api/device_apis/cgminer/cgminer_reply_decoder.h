#pragma once

#include "util/json/json.h"

#include <QString>

// How a cgminer API reply becomes the JSON object its records are read from. Devices
// send JSON with a trailing NUL, JSON that is broken in known ways (objects glued without a
// comma, stray commas, replies cut short), the plain-text "STATUS=…" form, or anything else.
// Pure functions: they run on untrusted text from any thread.
namespace cgminer_reply_decoder {

// The reply as an object: JSON as it is, broken JSON once repaired, the plain-text form as a
// map whose "STATUS" lists the pairs, and any other text as {"raw_response": text}. Throws
// Json::exception (a parse error, or a number beyond a double) when a reply that begins as
// JSON cannot be read even after repair, and bounded_json::LimitExceeded, without a repair,
// when it is over the JSON limits.
Json decode(const QByteArray &reply);

// The repair of a JSON reply that did not decode: the glued objects separated, stray commas
// and the invalid escape \' dropped, an odd quote closed, an incomplete or simple last member
// removed together with the closers behind it, and the closers rebuilt from the counts of
// what is still open. A heuristic: the result need not decode.
QString repair(const QString &text);

// "STATUS=S,When=1,Msg=Summary" as {"STATUS": [{"STATUS": "S", "When": 1, "Msg": "Summary"}]}:
// pairs split at every "," and at the first "="; a value that is a decimal integer becomes a
// number.
Json plainTextForm(const QString &text);

} // namespace cgminer_reply_decoder
