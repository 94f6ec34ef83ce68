#pragma once

#include <QRandomGenerator>
#include <QString>
#include <optional>

// Makes the ids of pooled work: "<worker index>[-<identity>]-<16 random characters>". The
// random part keeps a late answer from a timed-out piece of work from meeting a newer one.
class IsolateTaskIdGenerator {
public:
    IsolateTaskIdGenerator() : _random(QRandomGenerator::global()->generate()) { }

    QString next(int workerIndex, const std::optional<QString> &identity);

    // The random characters are drawn from "Y" to "y".
    static constexpr char firstRandomChar = 'Y';
    static constexpr char lastRandomChar = 'y';
    static constexpr int randomLength = 16;

private:
    QRandomGenerator _random;
};
