#include "runtime/logging/named_logger.h"

namespace {

NamedLoggerSource &source()
{
    static NamedLoggerSource installed;
    return installed;
}

} // namespace

AppLogger namedLogger(LoggerNamesEnum name)
{
    if (const NamedLoggerSource &installed = source())
        return installed(name);
    return AppLogger(enumNameText(name), nullptr);
}

void setNamedLoggerSource(NamedLoggerSource replacement)
{
    source() = std::move(replacement);
}
