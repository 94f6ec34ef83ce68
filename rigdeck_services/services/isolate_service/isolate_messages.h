#pragma once

#include "runtime/isolate/isolate_abort_signal.h"
#include "util/enum_names.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <any>
#include <array>
#include <exception>
#include <functional>

// Hands one value from running work back to the main thread.
template <typename C>
using IsolateSender = std::function<void(C)>;

// A piece of work as a worker runs it: typed values travel as std::any.
using IsolateAction = std::function<QCoro::Task<std::any>(IsolateAbortSignal, IsolateSender<std::any>)>;

enum class IsolateTaskControlMessageTypeEnum { run, abort, call, closeIsolate };

// What the main thread asks of a worker about one piece of work, or a plain call to make there.
struct IsolateTaskControlMessage {
    QString taskId;
    IsolateTaskControlMessageTypeEnum type;
    IsolateAction action;       // `run` only
    std::function<void()> call; // `call` only
};

enum class IsolateResultMessageTypeEnum { result, error, callback };

template <>
struct EnumNames<IsolateResultMessageTypeEnum> {
    static constexpr std::array<std::pair<IsolateResultMessageTypeEnum, const char *>, 3> table{{
        {IsolateResultMessageTypeEnum::result, "result"},
        {IsolateResultMessageTypeEnum::error, "error"},
        {IsolateResultMessageTypeEnum::callback, "callback"},
    }};
};

// What a worker reports about one piece of work.
struct IsolateResultMessage {
    QString taskId;
    IsolateResultMessageTypeEnum type;
    std::any data;            // the work's value (`result`) or a sent value (`callback`)
    std::exception_ptr error; // what the work threw (`error`)
};
