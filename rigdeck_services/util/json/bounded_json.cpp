#include "util/json/bounded_json.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace bounded_json {

namespace {

LimitExceeded tooDeep()
{
    return {"error.json.too_deep", maxDepth,
            "it is nested deeper than " + std::to_string(maxDepth) + " levels"};
}

LimitExceeded tooManyValues()
{
    return {"error.json.too_many_values", maxValues,
            "it holds more than " + std::to_string(maxValues) + " values"};
}

// Builds the value from nlohmann's parser events, without recursion, and checks the limits at
// each value before it takes any room. Written out rather than taken from nlohmann: its
// builder with a callback walks the whole parent at the end of every object (a list of a
// quarter million objects costs hours), and both of its builders look a new key up among all
// the keys before it (an object with a quarter million keys costs as long); here a large
// object's keys are found through an index, and every step costs the same. A small object, as
// most of a device's reply is, has its few keys walked instead: an index of its own would cost
// more than the walk. An object's members gather beside it while it is open and move into it
// at its end: its own list of members, whose keys are constant, would copy every member made so
// far, with all it holds, each time it grows.
class LimitedBuilder {
public:
    LimitedBuilder(Json &root, bool allowExceptions) : _root(root), _allowExceptions(allowExceptions) { }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return add(value); }
    bool string(Json::string_t &value) { return add(std::move(value)); }
    bool binary(Json::binary_t &value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // The slot of the member named `key`; a key given twice names the member given first, which
    // takes the later value, as nlohmann's own builder does.
    bool key(Json::string_t &key)
    {
        Container &object = _open.back();
        const std::size_t known = object.positionOf(key);
        if (known == object.members.size())
            object.members.emplace_back(std::move(key), nullptr);
        _member = &object.members[known].second;
        return true;
    }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &error)
    {
        if (_allowExceptions)
            throw error;
        return false;
    }

private:
    struct Container {
        // Members an object holds before its keys are indexed.
        static constexpr std::size_t indexedFrom = 16;

        Json *value;
        std::vector<std::pair<std::string, Json>> members; // an object's, until its end
        std::unordered_map<std::string, std::size_t> keys; // a large object's member index by key

        // The position of the object's member named `key`; past the last member when there is
        // none yet, where the caller then adds it.
        std::size_t positionOf(const std::string &key)
        {
            if (members.size() < indexedFrom) {
                const auto found = std::find_if(members.begin(), members.end(),
                                                [&](const auto &member) { return member.first == key; });
                return static_cast<std::size_t>(found - members.begin());
            }
            if (keys.empty())
                for (std::size_t position = 0; position < members.size(); ++position)
                    keys.emplace(members[position].first, position);
            return keys.try_emplace(key, members.size()).first->second;
        }
    };
    // The open containers' members keep their places when `_open` grows.
    static_assert(std::is_nothrow_move_constructible_v<Container>);

    // The value in its place: the root, the next element of a list or the member of the last key.
    Json *place(Json value)
    {
        if (++_values > maxValues)
            throw tooManyValues();
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        Json &container = *_open.back().value;
        if (container.is_array()) {
            auto &elements = container.get_ref<Json::array_t &>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *_member = std::move(value);
        return _member;
    }

    bool add(Json value)
    {
        place(std::move(value));
        return true;
    }

    bool open(Json empty)
    {
        if (_open.size() >= static_cast<std::size_t>(maxDepth))
            throw tooDeep();
        _open.push_back({place(std::move(empty)), {}, {}});
        return true;
    }

    bool close()
    {
        Container &closed = _open.back();
        if (closed.value->is_object()) {
            auto &members = closed.value->get_ref<Json::object_t &>();
            members.reserve(closed.members.size());
            for (auto &[key, value] : closed.members)
                members.emplace_back(std::move(key), std::move(value));
        }
        _open.pop_back();
        return true;
    }

    Json &_root;
    bool _allowExceptions;
    std::vector<Container> _open; // a container's slot stays put while it is open: nothing is
                                  // added to its parent meanwhile
    Json *_member = nullptr;
    std::size_t _values = 0;
};

// The value; discarded when the text is no JSON and exceptions are not allowed.
Json parseLimited(QByteArrayView text, bool allowExceptions)
{
    Json value;
    LimitedBuilder builder(value, allowExceptions);
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        return Json(Json::value_t::discarded);
    return value;
}

} // namespace

LimitExceeded::LimitExceeded(const char *key, std::size_t limit, std::string english)
    : AppException(QString::fromLatin1(key),
                   {.messageParams = QStringList{QString::number(limit)}, .suppressLogging = true}),
      _english(std::move(english))
{ }

void StreamWatch::feed(QByteArrayView piece)
{
    for (const char byte : piece) {
        switch (_state) {
        case State::notJson:
            return;
        case State::start:
            if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')
                break;
            if (byte != '{' && byte != '[') {
                _state = State::notJson;
                return;
            }
            _state = State::json;
            [[fallthrough]];
        case State::json:
            if (byte == '"') {
                _state = State::text;
            } else if (byte == '{' || byte == '[') {
                if (++_depth > maxDepth)
                    throw tooDeep();
                if (++_values > maxValues)
                    throw tooManyValues();
            } else if (byte == '}' || byte == ']') {
                _depth = std::max(_depth - 1, 0);
            } else if (byte == ',' && ++_values > maxValues) {
                throw tooManyValues();
            }
            break;
        case State::text:
            _state = byte == '\\' ? State::escape : byte == '"' ? State::json : State::text;
            break;
        case State::escape:
            _state = State::text;
            break;
        }
    }
}

Json parse(QByteArrayView text)
{
    return parseLimited(text, true);
}

Json parseStored(QByteArrayView text)
{
    try {
        return parse(text);
    } catch (const Json::parse_error &error) {
        throw std::invalid_argument("not valid JSON (at byte " + std::to_string(error.byte) + ")");
    }
}

std::optional<Json> parseIfValid(QByteArrayView text)
{
    Json value = parseLimited(text, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace bounded_json
