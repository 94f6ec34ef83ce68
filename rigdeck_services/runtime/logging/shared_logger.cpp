#include "runtime/logging/shared_logger.h"

#include "runtime/logging/app_log_printer.h"
#include "runtime/logging/secret_redactor.h"

#include <algorithm>
#include <stdexcept>

namespace {
void redact(LogText &text)
{
    text.text = SecretRedactor::redact(text.text);
    if (text.params)
        for (QString &param : *text.params)
            param = SecretRedactor::redact(param);
}

// Masked and printed once, whatever the number of outputs.
void print(LogEvent &event)
{
    if (!event.lines.isEmpty())
        return;
    redact(event.message.message);
    for (QString &tag : event.message.tags)
        tag = SecretRedactor::redact(tag);
    if (event.error)
        redact(*event.error);
    if (event.stackTrace)
        event.stackTrace = SecretRedactor::redact(*event.stackTrace);
    event.lines = AppLogPrinter::log(event);
    event.text = (event.lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

SharedLogger::SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs,
                           std::vector<std::unique_ptr<LogOutput>> backgroundOutputs,
                           std::function<void()> prelude)
    : _outputs(openOutputs(std::move(outputs)))
{
    if (!backgroundOutputs.empty() || prelude)
        _writer = std::make_shared<LogWriter>(std::move(backgroundOutputs), print, std::move(prelude));
}

void SharedLogger::log(LogEvent event)
{
    if (_closed)
        return;
    if (!isEventLevel(event.level))
        throw std::invalid_argument("a log event needs a level between verbose and fatal");
    if (event.level < LogLevel::trace)
        return;

    if (outputsTake(event.level)) {
        print(event);
        passToOutputs(_outputs, event);
    }
    if (_writer && _writer->accepts(event.level))
        _writer->post(std::move(event));
}

bool SharedLogger::takes(LogLevel level) const
{
    if (_closed || !isEventLevel(level) || level < LogLevel::trace)
        return false;
    return outputsTake(level) || (_writer && _writer->accepts(level));
}

bool SharedLogger::outputsTake(LogLevel level) const
{
    return std::any_of(_outputs.begin(), _outputs.end(),
                       [&](const auto &output) { return output->accepts(level); });
}

void SharedLogger::flush()
{
    if (_writer)
        _writer->flush();
}

void SharedLogger::close()
{
    stop();
    if (_writer)
        _writer->close();
}

void SharedLogger::post(std::function<void()> step)
{
    if (_writer && !_closed)
        _writer->post(std::move(step));
}

void SharedLogger::stop()
{
    if (_closed)
        return;
    _closed = true;
    for (auto &output : _outputs)
        output->close();
}
