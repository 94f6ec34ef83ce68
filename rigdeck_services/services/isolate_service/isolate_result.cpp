/*
 * Gathers coroutines and resumes them in order from one queued call on the application's thread.
 */
#include "services/isolate_service/isolate_result.h"

#include <QCoreApplication>

namespace isolate_detail {

void resumeLater(std::coroutine_handle<> awaiting)
{
    static std::vector<std::coroutine_handle<>> waiting;
    if (waiting.empty()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                // The list is emptied first: a resumed coroutine may add to it, which queues
                // another call.
                for (auto handle : std::exchange(waiting, {}))
                    handle.resume();
            },
            Qt::QueuedConnection);
    }
    waiting.push_back(awaiting);
}

} // namespace isolate_detail
