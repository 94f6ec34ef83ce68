#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>

// The checks the dialogs run on their text inputs, in order, the first message winning: each
// gives nothing for a valid text, else a translated message under "validation.".
namespace validators {

std::optional<QString> notEmptyValidator(const QString &text);
// The text must equal the target exactly (no trimming, no case folding).
std::optional<QString> matchTargetValidator(const QString &text, const QString &target,
                                            const QString &targetName);
// An integer (decimal with an optional sign, or hexadecimal after "0x", blanks around it
// ignored) within the inclusive limits; an empty text passes.
std::optional<QString> intValidator(const QString &text, std::optional<qint64> max = {},
                                    std::optional<qint64> min = {});
// A finite number within the inclusive limits; an empty text passes.
std::optional<QString> doubleValidator(const QString &text, double min,
                                       double max = std::numeric_limits<double>::max());
// Any number; an empty text passes.
std::optional<QString> numValidator(const QString &text);
// Unique regardless of case among `list`; an empty text passes.
std::optional<QString> notInListValidator(const QString &text, const QStringList &list);
// The same among `count` entries read one at a time where they live (`entry(i)`), so that
// thousands of them are not gathered into a list first.
std::optional<QString> notInListValidator(const QString &text, qsizetype count,
                                          const std::function<QString(qsizetype)> &entry);

} // namespace validators
