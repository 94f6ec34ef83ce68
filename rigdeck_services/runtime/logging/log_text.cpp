#include "runtime/logging/log_text.h"

#include "exceptions/app_exception.h"

LogText LogText::ofError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        if (e.message())
            return {*e.message(), e.messageParams()};
    } catch (...) { }
    return exceptionText(error);
}

QString LogText::toString() const
{
    return params ? text + QStringLiteral(": ") + params->join(QStringLiteral(", ")) : text;
}
