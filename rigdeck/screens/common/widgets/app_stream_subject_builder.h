#pragma once

#include "util/streams/stream_subject.h"

#include <QVBoxLayout>
#include <QWidget>
#include <functional>

// A view that shows what its builder makes of a subject's value: at once from the current
// value, and anew for every value the subject publishes. The previous view is deleted.
template <typename T>
class AppStreamSubjectBuilder : public QWidget {
public:
    using Builder = std::function<QWidget *(const T &value)>;

    AppStreamSubjectBuilder(const Stream<T> &stream, const T &current, Builder builder,
                            QWidget *parent = nullptr)
        : QWidget(parent), _builder(std::move(builder))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rebuild(current);
        // A first listener is handed the current value during `listen`; it is already shown.
        _subscribing = true;
        _subscription = stream.listen([this](const T &value) {
            if (!_subscribing)
                rebuild(value);
        });
        _subscribing = false;
    }

    AppStreamSubjectBuilder(StreamSubject<T> &subject, Builder builder, QWidget *parent = nullptr)
        : AppStreamSubjectBuilder(subject.stream(), subject.value(), std::move(builder), parent)
    { }

    QWidget *child() const { return _child; }

private:
    void rebuild(const T &value)
    {
        delete _child;
        _child = _builder(value);
        if (_child)
            layout()->addWidget(_child);
    }

    Builder _builder;
    QWidget *_child = nullptr;
    bool _subscribing = false;
    Subscription _subscription;
};
