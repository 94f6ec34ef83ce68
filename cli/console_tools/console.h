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
// Writes `bytes` to standard output as they are, at once. A write that fails (a full disk, a
// closed output, a reader that went away) is kept as the output's failure, and nothing more is
// written there.
void writeBytes(const QByteArray &bytes);
// Why standard output could not be written ("Cannot write to standard output: Broken pipe");
// none while every write went out.
std::optional<QString> outputFailure();
// `text` and a line end.
void writeLine(const QString &text);
// `text` and a line end to standard error, at once: a message about the run, never its output.
void writeMessage(const QString &text);

// `text` as the console shows text that comes from a device: its control characters (line
// breaks, carriage returns, escape sequences) written as escapes ("\n", "\r", "\x1b"), so that
// a device can neither forge lines nor command the terminal.
QString escaped(const QString &text);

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

// Sets the console up for a run: a reader of standard output that goes away is a failed write
// (EPIPE), never a SIGPIPE that ends the run; a standard stream the run was started without
// keeps its number taken by a descriptor that cannot be written, so that no file the run opens
// takes that number and its writes fail.
void prepare();

} // namespace console
