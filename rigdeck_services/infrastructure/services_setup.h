#pragma once

#include <QCoro/QCoroTask>

// A front end's own services around the engine's. The GUI and the command line each hand
// one to the services manager, which starts it once the engine runs and stops it first of
// all at shut-down.
class ServicesSetup {
public:
    virtual ~ServicesSetup() = default;

    // Starts the front end's services; the manager does not wait for it.
    virtual QCoro::Task<void> setup() = 0;
    // Stops them; the engine's services stop only once this has completed, so that the
    // data-file writes it starts have finished by then.
    virtual QCoro::Task<void> dispose() = 0;
};
