#include "util/json/bounded_json.h"

#include <gtest/gtest.h>

namespace {

QByteArray nestedArrays(int levels)
{
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

QByteArray nestedObjects(int levels)
{
    return QByteArray("{\"a\":").repeated(levels) + "0" + QByteArray(levels, '}');
}

// `count` values: a list of count - 1 zeros.
QByteArray values(int count)
{
    return '[' + QByteArray("0,").repeated(count - 2) + "0]";
}

// An object of `count` members, each named apart: {"0":{},"1":{},…}.
QByteArray members(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += '"' + QByteArray::number(i) + "\":{},";
    text.back() = '}';
    return text;
}

// The key of the limit that `text` is over; empty when it parses.
std::string limitOf(const QByteArray &text)
{
    try {
        bounded_json::parse(text);
    } catch (const bounded_json::LimitExceeded &error) {
        return error.message()->toStdString();
    }
    return {};
}

} // namespace

TEST(BoundedJson, ValuesUpToTheLimitsParseAndOneMoreFailsWithTheLimitsKey)
{
    constexpr int depth = bounded_json::maxDepth;
    constexpr int count = static_cast<int>(bounded_json::maxValues);
    const struct {
        const char *name;
        QByteArray text;
        std::string limit;
    } cases[] = {
        {"arrays at the depth", nestedArrays(depth), ""},
        {"arrays one deeper", nestedArrays(depth + 1), "error.json.too_deep"},
        {"objects at the depth", nestedObjects(depth), ""},
        {"objects one deeper", nestedObjects(depth + 1), "error.json.too_deep"},
        {"values at the budget", values(count), ""},
        {"one value more", values(count + 1), "error.json.too_many_values"},
        // Wide values are built in steps that cost the same however wide: these take a moment
        // each, where a builder that walks the siblings at each step takes hours.
        {"a list of empty objects", '[' + QByteArray("{},").repeated(count / 2) + "{}]", ""},
        {"an object of named objects", members(count / 2 - 1), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(limitOf(c.text), c.limit) << c.name;
}

TEST(BoundedJson, BombsFailAtTheirLimit)
{
    // Each would cost gigabytes, or overflow the stack of a recursive copy or comparison.
    const std::pair<QByteArray, std::string> bombs[] = {
        {nestedArrays(400'000), "error.json.too_deep"},
        {QByteArray(8 * 1024 * 1024, '['), "error.json.too_deep"},
        {QByteArray("{\"a\":").repeated(400'000), "error.json.too_deep"},
        {values(3'000'000), "error.json.too_many_values"},
        {'[' + QByteArray("[],").repeated(1'000'000) + "[]]", "error.json.too_many_values"},
        {members(300'000), "error.json.too_many_values"},
    };
    for (const auto &[bomb, limit] : bombs)
        EXPECT_EQ(limitOf(bomb), limit) << bomb.left(16).toStdString();
}

TEST(BoundedJson, TheStreamWatchFailsATextAsSoonAsItMustBeOverTheLimits)
{
    const struct {
        const char *name;
        QByteArray text;
        std::string limit;
    } cases[] = {
        {"at the depth", QByteArray(512, '['), ""},
        {"one deeper", QByteArray(513, '['), "error.json.too_deep"},
        {"levels closed again", QByteArray("{\"a\":[]}").repeated(1000), ""},
        {"brackets in a text", R"([" \")" + QByteArray(600, '[') + R"("])", ""},
        {"no JSON", " <p>" + QByteArray(600, '['), ""},
        {"values at the budget", values(static_cast<int>(bounded_json::maxValues)), ""},
        {"commas past the budget", '[' + QByteArray("0,").repeated(250'000), "error.json.too_many_values"},
        {"commas in a text", "[\"" + QByteArray(300'000, ',') + "\"]", ""},
    };
    for (const auto &c : cases) {
        bounded_json::StreamWatch watch;
        std::string limit;
        try {
            for (qsizetype at = 0; at < c.text.size(); at += 7) // as a connection splits it
                watch.feed(QByteArrayView(c.text).sliced(at, std::min<qsizetype>(7, c.text.size() - at)));
        } catch (const bounded_json::LimitExceeded &error) {
            limit = error.message()->toStdString();
        }
        EXPECT_EQ(limit, c.limit) << c.name;
    }
}

TEST(BoundedJson, TheErrorsSayWhatFailed)
{
    try {
        bounded_json::parse(nestedArrays(600));
        FAIL() << "parsed";
    } catch (const bounded_json::LimitExceeded &error) {
        EXPECT_EQ(error.messageParams(), QStringList{QStringLiteral("512")});
        EXPECT_STREQ(error.what(), "it is nested deeper than 512 levels");
    }
    // Text that is no JSON is a parse error, or nothing for the tolerant reader, which still
    // refuses a bomb.
    EXPECT_THROW(bounded_json::parse("{\"a\": [1,"), Json::parse_error);
    EXPECT_EQ(bounded_json::parseIfValid("<html>"), std::nullopt);
    EXPECT_EQ(bounded_json::parseIfValid("[1, 2.0]"), Json::parse("[1, 2.0]"));
    EXPECT_THROW(bounded_json::parseIfValid(nestedArrays(600)), bounded_json::LimitExceeded);
    // A key given twice keeps its first place and takes its last value, in a small object and in
    // a large one, whose keys are looked up another way (those given before and after it grew).
    EXPECT_EQ(bounded_json::parse(R"({"a": 1, "b": [], "a": {"c": 2.0}})").dump(),
              R"({"a":{"c":2.0},"b":[]})");
    QByteArray large = members(40);
    large.insert(large.size() - 1, R"(,"3": 1, "39": [2], "40": 3, "3": "x", "40": null,)"
                                   R"("n": {"a": [{"b": 1, "a": 2, "b": {"c": []}}, [{}]], "z": {"y": {}}})");
    EXPECT_EQ(bounded_json::parse(large), Json::parse(large.toStdString()));
    EXPECT_EQ(bounded_json::parse(large).size(), 42U);
    // A stored text may hold a password: its syntax error names the place only.
    try {
        bounded_json::parseStored(R"({"password": "s3cret)");
        FAIL() << "parsed";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "not valid JSON (at byte 21)");
    }
}
