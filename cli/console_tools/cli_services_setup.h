#pragma once

#include "infrastructure/services_setup.h"

#include <memory>

class CliTaskProgressHandler;

// The command line's own services around the engine: the console progress printer.
class CliServicesSetup : public ServicesSetup {
public:
    QCoro::Task<void> setup() override;
    QCoro::Task<void> dispose() override;

private:
    std::shared_ptr<CliTaskProgressHandler> _progressHandler;
};
