#pragma once

// Fixture files beside a test: a path relative to the test's own folder (RIGDECK_TEST_DATA_DIR,
// set for each test executable), such as "replies/stats.json". Header-only, so that each test
// executable reads from its own folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace testing_support {

// The file's bytes as they are; std::runtime_error when it is missing.
inline QByteArray fixtureBytes(const QString &relativePath)
{
    QFile file(QStringLiteral(RIGDECK_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing test fixture " + relativePath.toStdString());
    return file.readAll();
}

// The file read as JSON of type J (the engine's `Json`).
template <typename J>
J fixtureJson(const QString &relativePath)
{
    const QByteArray bytes = fixtureBytes(relativePath);
    return J::parse(bytes.constBegin(), bytes.constEnd());
}

} // namespace testing_support
