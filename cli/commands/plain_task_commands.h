/*
 * Binds command names to task classes. A class here supplies a name and a help text, and the
 * template's runCliCommand builds the task from the selected devices and runs it. The task must
 * therefore be constructible from the device list alone; one that needs more parameters requires a
 * command class of its own.
 */
#pragma once

#include "commands/plain_task_command.h"
#include "models/tasks/implementations/reboot_task.h"
#include "models/tasks/implementations/remove_firmware_task.h"
#include "models/tasks/implementations/reset_autotune_profiles_task.h"
#include "models/tasks/implementations/restart_task.h"
#include "models/tasks/implementations/start_task.h"
#include "models/tasks/implementations/stop_task.h"

// The commands that run one task without parameters; the task gives the title.

class PauseCommand : public PlainTaskCommand<StopTask> {
public:
    // The user's word is "pause", but the task that runs is StopTask; "start" runs StartTask.
    PauseCommand() : PlainTaskCommand("pause", "Pause mining on the devices in range") { }
};

class RebootCommand : public PlainTaskCommand<RebootTask> {
public:
    RebootCommand() : PlainTaskCommand("reboot", "Reboots devices in range") { }
};

// Without a reboot afterwards.
class RemoveFirmwareCommand : public PlainTaskCommand<RemoveFirmwareTask> {
public:
    RemoveFirmwareCommand()
        : PlainTaskCommand("remove-firmware", "Removes firmware from devices in range (reset to stock)")
    { }
};

class RestartCommand : public PlainTaskCommand<RestartTask> {
public:
    // Restarts mining through RestartTask, whereas "reboot" runs RebootTask on the device itself.
    RestartCommand() : PlainTaskCommand("restart", "Restarts mining on the devices in range") { }
};

class StartCommand : public PlainTaskCommand<StartTask> {
public:
    StartCommand() : PlainTaskCommand("start", "Starts mining on the devices in range") { }
};

class ResetAutotuneCommand : public PlainTaskCommand<ResetAutotuneProfilesTask> {
public:
    ResetAutotuneCommand() : PlainTaskCommand("reset-autotune", "Resets autotune profiles for kelvo firmware")
    { }
};
