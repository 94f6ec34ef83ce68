#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

class MinerFields;

// Expands the placeholders of pool URL and worker templates per device: "{ip3}", "{n:100}",
// "{mac:}" and so on take their values from the device and from its position in the task.
// A placeholder is "{", a variable name, optionally ":" and an argument up to the next "}",
// and "}"; braces around anything else stay as they are.
class VariableBuilder {
public:
    // The template expanded for the device at `iteration` (0-based) of a task that changes
    // pool slot `poolIndex` (0 for the first pool); absent for an absent or empty template,
    // which keeps the device's current value.
    static std::optional<QString> poolWorkerBuilder(const std::optional<QString> &pattern,
                                                    const MinerFields &miner, int iteration, int poolIndex);
    static std::optional<QString> poolUrlBuilder(const std::optional<QString> &pattern,
                                                 const MinerFields &miner, int iteration, int poolIndex);

    // The variable names in table order.
    static const QStringList &workerVariables();
    static const QStringList &urlVariables();

    // The placeholder patterns, also used to highlight placeholders while the user types.
    static const QRegularExpression &workerVariablesExpression();
    static const QRegularExpression &urlVariablesExpression();
};
