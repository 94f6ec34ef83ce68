/*
 * Joins the worker index, the identity if given and the random part: worker 2 with identity scan
 * gives 2-scan- and sixteen characters.
 */
#include "services/isolate_service/isolate_task_id.h"

QString IsolateTaskIdGenerator::next(int workerIndex, const std::optional<QString> &identity)
{
    QString id = QString::number(workerIndex);
    if (identity)
        id += QLatin1Char('-') + *identity;
    id += QLatin1Char('-');
    for (int i = 0; i < randomLength; ++i)
        id += QLatin1Char(static_cast<char>(_random.bounded(firstRandomChar, lastRandomChar + 1)));
    return id;
}
