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

std::vector<std::unique_ptr<LogOutput>> opened(std::vector<std::unique_ptr<LogOutput>> outputs)
{
    std::vector<std::unique_ptr<LogOutput>> result;
    for (auto &output : outputs) {
        try {
            output->open();
            result.push_back(std::move(output));
        } catch (const std::exception &e) {
            reportLogOutputFailure("open", e);
        }
    }
    return result;
}
} // namespace

SharedLogger::SharedLogger(std::vector<std::unique_ptr<LogOutput>> outputs,
                           std::vector<std::unique_ptr<LogOutput>> backgroundOutputs)
    : _outputs(opened(std::move(outputs)))
{
    auto background = opened(std::move(backgroundOutputs));
    if (!background.empty())
        _writer.emplace(std::move(background), print);
}

void SharedLogger::log(LogEvent event)
{
    if (_closed)
        return;
    if (!isEventLevel(event.level))
        throw std::invalid_argument("a log event needs a level between verbose and fatal");
    if (event.level < LogLevel::trace)
        return;

    const auto takes = [&](const auto &output) { return output->accepts(event.level); };
    if (std::any_of(_outputs.begin(), _outputs.end(), takes)) {
        print(event);
        passToOutputs(_outputs, event);
    }
    if (_writer && _writer->accepts(event.level))
        _writer->post(std::move(event));
}

void SharedLogger::flush()
{
    if (_writer)
        _writer->flush();
}

void SharedLogger::close()
{
    if (_closed)
        return;
    _closed = true;
    if (_writer)
        _writer->close();
    for (auto &output : _outputs)
        output->close();
}
