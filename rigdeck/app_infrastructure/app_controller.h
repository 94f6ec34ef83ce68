#pragma once

#include "util/streams/stream_subject.h"

#include <QDebug>
#include <QObject>
#include <QString>

// The change-notifier half of every controller: views connect to `changed` and rebuild.
class AppChangeNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};

// The base of the screen, row, dialog and configuration controllers. The one value that
// describes the controlled thing, its model, lives in a stream subject, so that a view can
// build from the current model and follow its changes; the controller also notifies `changed`
// for state beyond the model. Once disposed it publishes and notifies nothing, so that late
// callbacks (a finished task, a timer) reaching it are harmless. Main thread only.
template <typename Model>
class AppController : public AppChangeNotifier {
public:
    explicit AppController(Model initialModel, QObject *parent = nullptr)
        : AppChangeNotifier(parent), _model(std::move(initialModel))
    { }
    ~AppController() override { _model.close(); }

    const Model &model() const { return _model.value(); }
    const StreamSubject<Model> &modelSubject() const { return _model; }
    bool isDisposed() const { return _model.isClosed(); }

    // Publishes `model`, even when it equals the current one, then notifies.
    void updateModel(Model model)
    {
        if (isDisposed())
            return;
        publishModel(std::move(model));
        notifyListeners();
    }

    virtual void notifyListeners()
    {
        if (!isDisposed())
            emit changed();
    }

    // Closes the model subject; the last model stays readable.
    virtual void dispose() { _model.close(); }

    // "Controller: " and the model's text.
    QString toString() const
    {
        QString text;
        QDebug(&text).noquote().nospace() << model();
        return QStringLiteral("Controller: ") + text;
    }

protected:
    // Publishes `model` without notifying: for a controller whose views follow it later.
    void publishModel(Model model)
    {
        if (!isDisposed())
            _model.add(std::move(model));
    }

private:
    StreamSubject<Model> _model;
};
