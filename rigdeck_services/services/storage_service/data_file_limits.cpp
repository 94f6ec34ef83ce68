/*
 * Decides whether a JSON document would still be accepted by the data files' reader, and words the
 * refusal for the user and the log. The structure is walked first, then the document is serialized
 * into a stream buffer that only counts, so the size check never holds the text in memory. The
 * first limit passed is returned with its kind and value, from which the texts are built.
 */
#include "services/storage_service/data_file_limits.h"

#include "util/files/bounded_input.h"
#include "util/json/bounded_json.h"

#include <iomanip>
#include <ostream>
#include <streambuf>
#include <vector>

namespace {

// Counts what is written through it and keeps none of it.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count() const { return _count; }

protected:
    int_type overflow(int_type c) override
    {
        ++_count;
        // Returning end-of-file would mark the stream as failed, so that value is mapped to
        // another one.
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        _count += static_cast<std::size_t>(n);
        return n;
    }

private:
    std::size_t _count = 0;
};

// The first limit of the reader's value count and nesting that `document` is past, if any;
// walked without recursion, as deep documents would overflow the stack.
std::optional<DataFileExcess> structureExcessOf(const Json &document)
{
    struct Open {
        const Json *container;
        std::size_t depth;
    };
    std::vector<Open> pending{{&document, 1}};
    std::size_t values = 0;
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        // Containers count as well as their members, object keys do not: an array of 249,999
        // numbers makes 250,000 values and passes, one more number is refused.
        if (++values > bounded_json::maxValues)
            return DataFileExcess{DataFileExcess::Kind::values, bounded_json::maxValues};
        if (!value->is_structured())
            continue;
        // Only containers are held to the depth: the root is level 1, so a number inside the 512th
        // nested array passes, while a 513th array is refused even when empty.
        if (depth > static_cast<std::size_t>(bounded_json::maxDepth))
            return DataFileExcess{DataFileExcess::Kind::depth, std::size_t(bounded_json::maxDepth)};
        for (const Json &member : *value)
            pending.push_back({&member, depth + 1});
    }
    return std::nullopt;
}

} // namespace

QString DataFileExcess::key() const
{
    switch (kind) {
    case Kind::size:
        return QStringLiteral("too_large");
    case Kind::values:
        return QStringLiteral("too_many_values");
    case Kind::depth:
        break;
    }
    return QStringLiteral("too_deep");
}

QString DataFileExcess::limitText() const
{
    if (kind == Kind::size)
        return QStringLiteral("%1 MiB").arg(limit / (1024 * 1024));
    return QString::number(limit);
}

QString DataFileExcess::text() const
{
    switch (kind) {
    case Kind::size:
        return QStringLiteral("would be larger than %1").arg(limitText());
    case Kind::values:
        return QStringLiteral("would hold more than %1 values").arg(limitText());
    case Kind::depth:
        break;
    }
    return QStringLiteral("would be nested deeper than %1 levels").arg(limitText());
}

std::optional<DataFileExcess> dataFileExcessOf(const Json &document)
{
    if (auto excess = structureExcessOf(document))
        return excess;
    // The text is measured as the writer makes it, without keeping it.
    CountingBuffer counter;
    std::ostream out(&counter);
    // The width sets the indent, whose blanks count towards the size.
    out << std::setw(4) << document;
    const auto limit = static_cast<std::size_t>(bounded_input::maxInputBytes);
    // A text of exactly the limit still passes.
    if (counter.count() > limit)
        return DataFileExcess{DataFileExcess::Kind::size, limit};
    return std::nullopt;
}
