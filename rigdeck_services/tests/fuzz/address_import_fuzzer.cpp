// Address ranges come from users and imported files: whatever the text, parsing must end
// in a range or a ValidationException, never a crash or another kind of error, and the
// short text of a range must read back as the same range.

#include "exceptions/app_exception.h"
#include "models/farm/ip_address_range.h"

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    std::optional<IpAddressRange> range;
    try {
        range = IpAddressRange::parse(text);
    } catch (const AppException &) {
        return 0;
    }
    // From here on any exception escapes and libFuzzer reports it.
    const auto reread = IpAddressRange::parse(range->toString());
    require(reread.start() == range->start() && reread.end() == range->end(), "short text reads back differently");
    require(range->ipAt(range->length() - 1) == range->end(), "last address is not the end");
    return 0;
}
