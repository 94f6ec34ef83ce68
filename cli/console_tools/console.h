#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// What the command-line tool writes to and learns from the console: standard output (a
// command's output only, so that pipes stay clean), standard error (messages about the run),
// the process-wide quiet flag, the terminal's width and colour support, and standard input when
// it is redirected from a file.
namespace console {

// Writes `text` to standard output as UTF-8, at once.
void write(const QString &text);
// Writes `bytes` to standard output as they are, at once.
void writeBytes(const QByteArray &bytes);
// `text` and a line end.
void writeLine(const QString &text);
// `text` and a line end to standard error, at once: a message about the run, never its output.
void writeMessage(const QString &text);

// Writes `text` unless the console is quiet.
void writeUnlessQuiet(const QString &text);

// Set while the console carries exported data only: progress and chatter stay silent. It is
// never cleared once set.
bool quiet();
void setQuiet();

// The width of the terminal that standard output goes to; none when it goes elsewhere.
std::optional<int> terminalColumns();
// Whether standard output is a terminal that understands ANSI escape sequences.
bool supportsAnsi();

// Whether standard input is redirected from a regular file (a pipe or a terminal is not).
bool stdinIsFile();
// Standard input to its end, at most 16 MiB; throws std::runtime_error when it cannot be
// read or is larger.
QByteArray readStdin();

} // namespace console
