/*
 * Creates the console's progress printer at setup and awaits its disposal; without a setup,
 * dispose() does nothing.
 */
#include "console_tools/cli_services_setup.h"

#include "console_tools/cli_task_progress_handler.h"

QCoro::Task<void> CliServicesSetup::setup()
{
    _progressHandler = CliTaskProgressHandler::create();
    co_return;
}

QCoro::Task<void> CliServicesSetup::dispose()
{
    if (_progressHandler)
        co_await _progressHandler->dispose();
}
