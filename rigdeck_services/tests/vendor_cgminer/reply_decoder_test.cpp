// How reply texts become objects: JSON as it is, broken JSON repaired, the plain-text form,
// anything else as a raw response.

#include "device_api/device_apis/cgminer/cgminer_reply_decoder.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace cgminer_reply_decoder;

// The expected side is a JSON value and not a text, so a row pins what a reply means and not how
// it is spaced.
struct DecodeCase {
    const char *name;
    QString reply;
    Json decoded;
};

// Ends with the outer object, a list and an object inside it still open, so a row that appends a
// cut member parses only once the repair has added at least }]} to it.
const QString summaryHead = QStringLiteral(R"({"STATUS":[{"STATUS":"S"}],"SUMMARY":[{"Elapsed":5,)");

// In the plain-text rows commas separate the pieces and the first '=' of a piece ends its key, so
// Msg=a=b| gives "a=b|". A repeated key keeps its last value (Code=-3, then Code=+4, gives 4), and
// 0x10 or " 5" stay texts while signed decimal digits become integers. A reply that starts with a
// blank or with [ is kept whole under raw_response, even where the rest is JSON.
const DecodeCase decodeCases[] = {
    {"plain JSON", R"({"STATUS":[{"STATUS":"S"}],"id":1})",
     Json::parse(R"({"STATUS":[{"STATUS":"S"}],"id":1})")},
    {"NUL bytes after the JSON", QStringLiteral("{\"id\":1}") + QChar(0) + QChar(0), Json{{"id", 1}}},
    {"objects glued without comma", R"({"STATS":[{"Type":"S19"}{"Elapsed":5}]})",
     Json::parse(R"({"STATS":[{"Type":"S19"},{"Elapsed":5}]})")},
    {"glued objects and a NUL", QStringLiteral(R"({"STATS":[{"a":1}{"b":2}]})") + QChar(0),
     Json::parse(R"({"STATS":[{"a":1},{"b":2}]})")},
    {"stray commas before closers and after openers",
     R"({"STATUS":[,{"STATUS":"S",}],"POOLS":[ ,{"POOL":0,} ,]})",
     Json::parse(R"({"STATUS":[{"STATUS":"S"}],"POOLS":[{"POOL":0}]})")},
    {"commas inside texts stay", R"({"Msg":"a,}b",})", Json{{"Msg", "a,}b"}}},
    {"the invalid escape \\'", R"({"Firmware Version":"\'20240101\'",})",
     Json{{"Firmware Version", "'20240101'"}}},
    {"control characters inside texts", QStringLiteral("{\"Type\":\"Antminer D3\n\",\"b\":\"x\ty\x01\"}\n"),
     Json{{"Type", "Antminer D3\n"}, {"b", "x\ty\x01"}}},
    {"cut after the comma behind a number", summaryHead + R"("GHS av":1.5,)",
     Json::parse(R"({"STATUS":[{"STATUS":"S"}],"SUMMARY":[{"Elapsed":5,"GHS av":1.5}]})")},
    {"cut inside a text", summaryHead + R"("Msg":"Summ)",
     Json::parse(R"({"STATUS":[{"STATUS":"S"}],"SUMMARY":[{"Elapsed":5,"Msg":"Summ"}]})")},
    {"one closer too many drops the simple last member", R"({"STATUS":[{"STATUS":"S"}],"id":1}})",
     Json::parse(R"({"STATUS":[{"STATUS":"S"}]})")},
    {"plain-text form", "STATUS=S,When=1,Code=11,Msg=Summary",
     Json::parse(R"({"STATUS":[{"STATUS":"S","When":1,"Code":11,"Msg":"Summary"}]})")},
    {"plain-text pipes, signs, later keys and pieces without '='",
     "STATUS=S,Code=-3,Msg=a=b|,Code=+4,Description=cgminer 4.9.2|SUMMARY,When=0x10,Elapsed= 5",
     Json::parse(R"({"STATUS":[{"STATUS":"S","Code":4,"Msg":"a=b|","Description":"cgminer 4.9.2|SUMMARY",)"
                 R"("When":"0x10","Elapsed":" 5"}]})")},
    {"a word", "OK", Json{{"raw_response", "OK"}}},
    {"JSON after a blank", R"( {"id":1})", Json{{"raw_response", R"( {"id":1})"}}},
    {"a JSON list", R"([{"id":1}])", Json{{"raw_response", R"([{"id":1}])"}}},
};

TEST(CgminerReplyDecoder, RepliesDecodeAsDevicesSendThem)
{
    // toUtf8 keeps embedded NUL characters, so the rows built with QChar(0) do reach decode with
    // their trailing zero bytes.
    for (const DecodeCase &c : decodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.reply.toUtf8()), c.decoded);
    }
}

TEST(CgminerReplyDecoder, RepairIsAHeuristicThatCanFail)
{
    // A list of numbers cut inside an object nested in the outer one gets "}" before "]".
    const QString cut = QStringLiteral(R"({"x":{"list":[1,2)");
    // The brackets still open are {, { and [, which only ]}} would close in order. The repair
    // appends }]} instead, so its output is pinned here and the decode below has to throw.
    EXPECT_EQ(repair(cut), QStringLiteral(R"({"x":{"list":[1,2}]})"));
    EXPECT_THROW(decode(cut.toUtf8()), Json::parse_error);
    // A number beyond a double is malformed JSON: as the last member the repair drops it, anywhere
    // else the reply fails as one that cannot be repaired.
    EXPECT_EQ(decode(R"({"STATUS":[{"STATUS":"S","When":1604777777E7777}]})"),
              Json::parse(R"({"STATUS":[{"STATUS":"S"}]})"));
    // Here the number is the first member, so dropping the last one does not remove it.
    // Json::exception is the base class of Json::parse_error, so this check accepts a wider range
    // of errors than the one for the cut list.
    EXPECT_THROW(decode(R"({"When":1604777777E7777,"STATUS":[{"STATUS":"S"}]})"), Json::exception);
}

} // namespace
