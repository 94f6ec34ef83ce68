#include "util/json/bounded_json.h"

namespace bounded_json {

namespace {

// nlohmann's parser builds the value without recursion and calls this for every value it
// starts, before the value takes any room; `depth` counts the containers around it.
class LimitCheck {
public:
    bool operator()(int depth, Json::parse_event_t event, const Json &)
    {
        const bool container =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (container && depth >= maxDepth)
            throw LimitExceeded("error.json.too_deep", maxDepth,
                                "it is nested deeper than " + std::to_string(maxDepth) + " levels");
        if ((container || event == Json::parse_event_t::value) && ++_values > maxValues)
            throw LimitExceeded("error.json.too_many_values", maxValues,
                                "it holds more than " + std::to_string(maxValues) + " values");
        return true;
    }

private:
    std::size_t _values = 0;
};

Json parseChecked(QByteArrayView text, bool allowExceptions)
{
    return Json::parse(text.begin(), text.end(), LimitCheck(), allowExceptions);
}

} // namespace

LimitExceeded::LimitExceeded(const char *key, std::size_t limit, std::string english)
    : AppException(QString::fromLatin1(key),
                   {.messageParams = QStringList{QString::number(limit)}, .suppressLogging = true}),
      _english(std::move(english))
{ }

Json parse(QByteArrayView text)
{
    return parseChecked(text, true);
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
    Json value = parseChecked(text, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace bounded_json
