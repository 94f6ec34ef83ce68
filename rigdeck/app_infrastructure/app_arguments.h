#pragma once

#include <QStringList>

// Which face the program shows for its arguments: the command-line tool when "cli" is among
// them, unless "sw" (a seasonal theme of the window) keeps the window.
inline bool commandLineRequested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("cli")) && !arguments.contains(QStringLiteral("sw"));
}
