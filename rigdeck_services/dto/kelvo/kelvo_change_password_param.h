#pragma once

#include <QString>

// A change of the device's login password.
struct KelvoChangePasswordParam {
    QString current;
    QString newPassword;
};
