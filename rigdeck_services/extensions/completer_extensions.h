#pragma once

#include "util/completer.h"

// Settle a completer only if nothing settled it before; later outcomes are dropped. Lets a
// task finish once, whichever of its outcomes (result, failure, abort) comes first.

template <typename T, typename V>
void tryComplete(Completer<T> &completer, V &&value)
{
    if (!completer.isCompleted())
        completer.complete(std::forward<V>(value));
}

inline void tryComplete(Completer<void> &completer)
{
    if (!completer.isCompleted())
        completer.complete();
}

template <typename T>
void tryCompleteError(Completer<T> &completer, std::exception_ptr error)
{
    if (!completer.isCompleted())
        completer.completeError(std::move(error));
}
