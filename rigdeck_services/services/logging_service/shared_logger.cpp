#include "services/logging_service/shared_logger.h"

#include "services/logging_service/app_log_printer.h"
#include "services/logging_service/secret_redactor.h"

#include <cstdio>
#include <stdexcept>

namespace {
void redact(LogText &text)
{
    text.text = SecretRedactor::redact(text.text);
    if (text.params)
        for (QString &param : *text.params)
            param = SecretRedactor::redact(param);
}

void report(const char *what, const std::exception &e)
{
    std::fprintf(stdout, "Log output failed to %s: %s\n", what, e.what());
    std::fflush(stdout);
}
} // namespace

SharedLogger::SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs)
{
    for (auto &output : outputs) {
        try {
            output->open();
            _outputs.push_back(std::move(output));
        } catch (const std::exception &e) {
            report("open", e);
        }
    }
}

void SharedLogger::log(LogEvent event)
{
    if (_closed)
        return;
    if (!isEventLevel(event.level))
        throw std::invalid_argument("a log event needs a level between verbose and fatal");
    if (event.level < LogLevel::trace)
        return;

    redact(event.message.message);
    for (QString &tag : event.message.tags)
        tag = SecretRedactor::redact(tag);
    if (event.error)
        redact(*event.error);
    if (event.stackTrace)
        event.stackTrace = SecretRedactor::redact(*event.stackTrace);
    // Masked and printed once, whatever the number of outputs.
    event.lines = AppLogPrinter::log(event);
    event.text = (event.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();

    for (auto &output : _outputs) {
        try {
            output->output(event);
        } catch (const std::exception &e) {
            report("write", e);
            return;
        }
    }
}

void SharedLogger::close()
{
    if (_closed)
        return;
    _closed = true;
    for (auto &output : _outputs)
        output->close();
}
