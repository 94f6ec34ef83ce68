#pragma once

#include <QString>

// A pool worker name is "account.worker", the worker part possibly holding further dots
// ("acc.rig01.a": account "acc", worker "rig01.a").

// The text before the first "."; the whole name when it has none.
inline QString workerAccount(const QString &workerName)
{
    // As section('.', 0, 0) gives it, which costs some ten times as much: the search reads this
    // for every device it looks at.
    const qsizetype dot = workerName.indexOf(QLatin1Char('.'));
    return dot < 0 ? workerName : workerName.left(dot);
}

// The text after the first "."; empty when there is none.
inline QString workerSuffix(const QString &workerName)
{
    const qsizetype dot = workerName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : workerName.mid(dot + 1);
}
