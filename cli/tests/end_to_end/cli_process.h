#pragma once

#include "util/json/json.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <optional>

// The real `rigdeck` binary run as "rigdeck cli …" in a working folder of its own, with its
// data and log folders inside it.
class CliProcess {
public:
    CliProcess();

    struct Outcome {
        int exitCode = -1;
        QString output;
        QString errorOutput;
    };

    // Runs `rigdeck cli <arguments>` to its end; standard input is an empty pipe unless
    // `stdinFile` names a file to redirect it from.
    Outcome run(const QStringList &arguments, const std::optional<QString> &stdinFile = std::nullopt,
                std::chrono::milliseconds timeout = std::chrono::seconds(120)) const;
    // The binary with exactly these arguments.
    Outcome runRaw(const QStringList &arguments, const std::optional<QString> &stdinFile = std::nullopt,
                   std::chrono::milliseconds timeout = std::chrono::seconds(120)) const;

    // `rigdeck cli <arguments> <redirection>` run by bash in the working folder, where
    // `redirection` is shell text ("> out.json", ">&-", "| head -c 10"); the exit code is the
    // program's own, also at the head of a pipeline.
    Outcome runRedirected(const QStringList &arguments, const QString &redirection) const;

    // `rigdeck cli <arguments>` with standard output on a terminal `columns` wide that shows
    // colours (through script(1)); what the terminal received.
    Outcome runOnTerminal(const QStringList &arguments, int columns) const;

    // A path inside the working folder.
    QString path(const QString &name) const { return _folder.filePath(name); }
    // Writes `content` to a file of the working folder and gives its path.
    QString writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;
    // The devices "export -f json <range>" lists, by address; std::runtime_error when it fails.
    std::map<std::string, Json> exportedDevices(const QString &range) const;

private:
    Outcome runProgram(const QString &program, const QStringList &arguments,
                       const std::optional<QString> &stdinFile, std::chrono::milliseconds timeout,
                       const QStringList &environment = {}) const;

    QTemporaryDir _folder;
};
