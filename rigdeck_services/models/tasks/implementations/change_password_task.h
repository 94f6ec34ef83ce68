/*
 * Packs the current and the new password into one parameter object and hands it over with the
 * devices, so one pair of passwords serves the whole command.
 */
#pragma once

#include "dto/kelvo/kelvo_change_password_param.h"
#include "models/tasks/base/void_result_miners_task.h"

// Changes each device's login password; the parameter is the KelvoChangePasswordParam.
class ChangePasswordTask : public VoidResultMinersTask {
public:
    // Both passwords are QString, so swapping them still compiles; the device list stands between
    // them.
    ChangePasswordTask(QString current, Miners miners, QString newPassword)
        : VoidResultMinersTask(std::move(miners), false, QStringLiteral("Change password"),
                               {.param = KelvoChangePasswordParam{.current = std::move(current),
                                                                  .newPassword = std::move(newPassword)}})
    { }
};
