// Address ranges come from users, imported files and standard input. Whatever the text,
// reading a range must end in a range or a ValidationException, never a crash or another
// kind of error; the short text of a range must read back as the same range; and the
// free-text import of a network group must never fail.

#include "exceptions/app_exception.h"
#include "models/farm/farm.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void require(bool condition, const char *fault)
{
    if (!condition) {
        std::fprintf(stderr, "fault: %s\n", fault);
        std::abort();
    }
}

// Any exception escaping from here is reported by libFuzzer as a crash.
void checkRange(const IpAddressRange &range)
{
    const auto reread = IpAddressRange::parse(range.toString());
    require(reread.start() == range.start() && reread.end() == range.end(),
            "short text reads back differently");
    require(range.ipAt(range.length() - 1) == range.end(), "last address is not the end");
}

void fuzzRangeParser(const QString &text)
{
    std::optional<IpAddressRange> range;
    try {
        range = IpAddressRange::parse(text);
    } catch (const AppException &) {
        return;
    }
    checkRange(*range);
}

void fuzzTextImport(const QString &text)
{
    const Farm farm = Farm::parse(text);
    for (const auto &range : farm.ranges())
        checkRange(range);
    require(farm.name() == (farm.ranges().isEmpty() ? QString() : farm.ranges().first().toString()),
            "group not named after its first range");
    if (farm.length() > 0)
        farm.addressAt(farm.length() - 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzzRangeParser(text);
    fuzzTextImport(text);
    return 0;
}
