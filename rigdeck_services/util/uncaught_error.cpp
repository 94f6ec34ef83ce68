/*
 * Rethrows the stored exception to learn its type, then logs its message, or a fixed text for
 * other types.
 */
#include "util/uncaught_error.h"

#include <QDebug>

void reportUncaughtError(const char *where, const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCritical().noquote() << where << "failed:" << e.what();
    } catch (...) {
        qCritical().noquote() << where << "failed with an unknown error";
    }
}
