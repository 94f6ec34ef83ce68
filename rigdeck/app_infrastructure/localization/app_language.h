#pragma once

#include <QString>

// The GUI's language as the user chooses it: switched at once in every window and remembered
// in the preference store ("locale") for later starts.
namespace app_language {

enum class Remember { yes, no };

// Switches to `language` (the fallback when it is not supported), remembers the language in
// force unless told not to, and, when it changed, sends one `QEvent::LanguageChange` down
// every window before returning.
void choose(const QString &language, Remember remember = Remember::yes);
// Forgets the remembered language; the next start takes the system's.
void forget();
// Switches to the language a start without a remembered one would choose, remembering nothing.
void applyStartLanguage();
// The remembered language; empty when none is.
QString remembered();

} // namespace app_language
