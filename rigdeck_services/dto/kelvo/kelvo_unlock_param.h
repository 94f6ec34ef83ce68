#pragma once

#include <QString>

// The password a Kelvo login sends.
struct KelvoUnlockParam {
    QString pw;
};
