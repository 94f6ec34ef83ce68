#pragma once

#include <QCoro/QCoroTask>
#include <concepts>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// `finally` blocks: the cleanup runs once the work has ended, whether it gave a result or
// threw, and then the work's result is given or its error passed on unchanged. The cleanup
// itself must not throw.
//
//   return callFinally([&] { return apply(data); }, [&] { touch(); });
//   co_return co_await awaitFinally(std::move(running), [&] { return service.dispose(); });
//
// A coroutine cannot await inside a catch block, so the awaiting form keeps the error aside,
// awaits the cleanup (which may itself be a coroutine) and rethrows afterwards.

template <typename Work, typename Cleanup>
requires std::invocable<Work> && std::invocable<Cleanup>
auto callFinally(Work &&work, Cleanup &&cleanup) -> std::invoke_result_t<Work>
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            std::forward<Work>(work)();
            std::forward<Cleanup>(cleanup)();
        } else {
            auto result = std::forward<Work>(work)();
            std::forward<Cleanup>(cleanup)();
            return result;
        }
    } catch (...) {
        std::forward<Cleanup>(cleanup)();
        throw;
    }
}

template <typename T, typename Cleanup>
requires std::invocable<Cleanup> QCoro::Task<T> awaitFinally(QCoro::Task<T> work, Cleanup cleanup)
{
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            result = true;
        } else {
            result.emplace(co_await std::move(work));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if constexpr (std::is_void_v<std::invoke_result_t<Cleanup>>)
        cleanup();
    else
        co_await cleanup();
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}
