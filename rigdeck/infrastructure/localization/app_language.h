#pragma once

#include <QString>

// The GUI's language as the user chooses it: switched at once and remembered in the
// preference store ("locale") for later starts.
namespace app_language {

// Switches to `language` and remembers it.
void choose(const QString &language);
// Forgets the remembered language; the next start takes the system's.
void forget();
// Switches to the language a start would choose now, remembering nothing.
void applyStartLanguage();
// The remembered language; empty when none is.
QString remembered();

} // namespace app_language
