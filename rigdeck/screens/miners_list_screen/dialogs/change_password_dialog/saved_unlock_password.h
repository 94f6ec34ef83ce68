#pragma once

#include <QString>

class NetworkGroupController;

// After devices of a group took a new login password: the method in force there of each family
// whose password the window changes logs in with it from now on, and with the password before
// where the new one is refused, as the family's other devices may still have it. That is the group's own method when its unlock
// methods set one, else the application's; either becomes a password login with the new text,
// while an API key login stays as it is.
namespace saved_unlock_password {

void store(NetworkGroupController &group, const QString &password);

} // namespace saved_unlock_password
