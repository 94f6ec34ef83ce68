#include "util/json/wire_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace wire_record;

constexpr Policy absentExact{.otherKind = Fault::absent, .wholes = Wholes::exact};
constexpr Policy refusedTruncated{.otherKind = Fault::refused, .wholes = Wholes::truncated};

struct Inner {
    qint64 id = 0;

    static constexpr auto fields() { return std::tuple{field("id", &Inner::id)}; }
    WIRE_RECORD(Inner, absentExact)
};

struct StrictInner {
    qint64 id = 0;

    static constexpr auto fields() { return std::tuple{field("id", &StrictInner::id)}; }
    WIRE_RECORD(StrictInner, refusedTruncated)
};

// A record with a member it cannot do without and one it can.
struct StrictOuter {
    qint64 id = 0;
    std::optional<StrictInner> inner;

    static constexpr auto fields()
    {
        return std::tuple{field("id", &StrictOuter::id), field("inner", &StrictOuter::inner)};
    }
    WIRE_RECORD(StrictOuter, refusedTruncated)
};

// What reading the member "m" of `object` as a field of type M gives, written back: "fails"
// when the read throws.
template <typename M, Policy P>
std::string outcome(const Json &object)
{
    try {
        return writeValue(readMember<M, P>(object, "m")).dump();
    } catch (const DecodeError &) {
        return "fails";
    }
}

using Reader = std::function<std::string(const Json &)>;
struct Kind {
    Reader absent;
    Reader refused;
};

template <typename M>
Kind kind()
{
    return {outcome<M, absentExact>, outcome<M, refusedTruncated>};
}

const std::map<std::string, Kind> &kinds()
{
    static const std::map<std::string, Kind> table{
        {"whole", kind<qint64>()},
        {"whole?", kind<std::optional<qint64>>()},
        {"text?", kind<std::optional<QString>>()},
        {"number?", kind<std::optional<Number>>()},
        {"wholes", kind<std::vector<qint64>>()},
        {"wholes?", kind<std::optional<std::vector<qint64>>>()},
        {"texts?", kind<std::optional<std::vector<std::optional<QString>>>>()},
    };
    return table;
}

// The member "m" as given (none: missing) and what each policy makes of it.
struct PolicyCase {
    const char *kind;
    const char *member;
    const char *absent;
    const char *refused;
};

const PolicyCase policyCases[] = {
    // Missing and null: a required value fails under both; a list is empty or required.
    {"whole", nullptr, "fails", "fails"},
    {"whole", "null", "fails", "fails"},
    {"whole?", nullptr, "null", "null"},
    {"whole?", "null", "null", "null"},
    {"wholes", nullptr, "[]", "fails"},
    {"wholes?", nullptr, "null", "null"},
    // Another kind: an optional member is no value under both (a pool's "Best Share" sent as
    // text costs that value, not the pool); a required value or list is refused.
    {"whole?", R"("3")", "null", "null"},
    {"text?", "3", "null", "null"},
    {"whole", R"("3")", "fails", "fails"},
    {"wholes", R"({"a":1})", "[]", "fails"},
    {"wholes?", R"({"a":1})", "null", "null"},
    // Whole numbers: exact takes integers only, truncated cuts any number.
    {"whole?", "3.9", "null", "3"},
    {"whole", "-3.9", "fails", "-3"},
    {"whole?", "18446744073709551615", "null", "9223372036854775807"},
    {"whole?", "1e300", "null", "null"},
    // A number is kept as sent, from a text holding one too.
    {"number?", "7", "7", "7"},
    {"number?", "7.5", "7.5", "7.5"},
    {"number?", R"(" 12 ")", "12", "12"},
    {"number?", R"("soon")", "null", "null"},
    // Lists of plain values fail on an element of another kind under both, optional or not (a
    // list with a hole means nothing); nulls are kept where elements are optional.
    {"wholes", "[1,2]", "[1,2]", "[1,2]"},
    {"wholes", R"([1,"2"])", "fails", "fails"},
    {"wholes?", R"([1,"2"])", "fails", "fails"},
    {"texts?", R"(["a",null,"b"])", R"(["a",null,"b"])", R"(["a",null,"b"])"},
    {"texts?", R"(["a",1])", R"(["a",null])", R"(["a",null])"},
};

TEST(WireRecord, EachPolicyReadsMissingNullAndOtherKindsItsOwnWay)
{
    for (const PolicyCase &row : policyCases) {
        const Json object = row.member ? Json{{"m", Json::parse(row.member)}} : Json::object();
        const Kind &read = kinds().at(row.kind);
        EXPECT_EQ(read.absent(object), row.absent) << row.kind << ' ' << object.dump();
        EXPECT_EQ(read.refused(object), row.refused) << row.kind << ' ' << object.dump();
    }
}

TEST(WireRecord, RecordsAndTheirListsFollowTheRecordsOwnPolicy)
{
    const Json list = Json::parse(R"([{"id":1},"x",{"id":2}])");
    // Absent: anything but an object is no record, and a list skips it.
    EXPECT_EQ(Inner::fromJson(Json("x")), std::nullopt);
    EXPECT_EQ(Inner::listFromJson(list), (std::vector<Inner>{{1}, {2}}));
    // Refused: anything but an object fails, in a list too.
    EXPECT_THROW(StrictInner::fromJson(Json("x")), DecodeError);
    EXPECT_THROW(StrictInner::listFromJson(list), DecodeError);
    EXPECT_EQ(StrictInner::fromJson(Json{{"id", 4.5}}), StrictInner{4});
    // An object that fails to read fails under both, naming the record and the key.
    try {
        Inner::fromJson(Json{{"id", "1"}});
        ADD_FAILURE() << "read";
    } catch (const DecodeError &error) {
        EXPECT_STREQ(error.what(), "Inner.id: of another kind");
    }
    EXPECT_THROW(Inner::listFromJson(Json::parse(R"([{"id":1.5}])")), DecodeError);
    // Where a record is optional, anything but an object is no value; an object that fails, and
    // a member the outer record cannot do without, still fail it.
    EXPECT_EQ(StrictOuter::fromJson(Json::parse(R"({"id":1,"inner":"x"})")), (StrictOuter{1, {}}));
    EXPECT_THROW(StrictOuter::fromJson(Json::parse(R"({"id":1,"inner":{"id":"x"}})")), DecodeError);
    EXPECT_THROW(StrictOuter::fromJson(Json::parse(R"({"inner":{"id":2}})")), DecodeError);
}

} // namespace
