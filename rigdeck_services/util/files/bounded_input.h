#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// Reads what a user points the program at (a settings file, an address list, standard input)
// without hanging on it or holding more than a bound: only a regular file or a pipe is read,
// a pipe that nobody writes to is refused at once and one that falls silent for
// `pipeSilenceLimitSeconds` is given up, and nothing larger than the bound is taken in.
// Anything else (a directory, a device, a socket, a link that loops or points nowhere) is
// refused without being opened.
namespace bounded_input {

constexpr qint64 maxInputBytes = 16 * 1024 * 1024;
constexpr int pipeSilenceLimitSeconds = 10;

// Why an input was not read; `what()` is a sentence fragment such as "it is a directory".
class UnreadableInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of `path`. Throws `UnreadableInput`.
QByteArray readFile(const QString &path, qint64 maxBytes = maxInputBytes);

// The whole content of `path`, a file the program keeps itself: a regular file only, never
// one reached through a link (nothing but the program puts its files there), opened without
// blocking and within the same bound. Throws `UnreadableInput`.
QByteArray readOwnFile(const QString &path, qint64 maxBytes = maxInputBytes);

// The rest of an open descriptor (standard input), under the same rules. Throws
// `UnreadableInput`.
QByteArray readDescriptor(int descriptor, qint64 maxBytes = maxInputBytes);

// Whether anything at all stands at `path`, a link that points nowhere included: a path that
// holds something unreadable must never be taken for a free one and overwritten.
bool anythingAt(const QString &path);

} // namespace bounded_input
