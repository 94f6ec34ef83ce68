#include "screens/common/ui_probe/ui_probe_server.h"

#include "popover_menu.h"
#include "screens/common/ui_probe/ui_probe_snapshot.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstdio>

UiProbeServer::UiProbeServer(QObject *parent) : QObject(parent), _server(new QLocalServer(this))
{
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(_server, &QLocalServer::newConnection, this, &UiProbeServer::serve);
    qApp->installEventFilter(this);
}

bool UiProbeServer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && qobject_cast<PopoverMenu *>(watched))
        ++_menusShown;
    return false;
}

UiProbeServer *UiProbeServer::startFromEnvironment(QObject *parent)
{
    const QString path = qEnvironmentVariable("RIGDECK_UI_PROBE");
    if (path.isEmpty())
        return nullptr;
    auto *server = new UiProbeServer(parent);
    if (server->listen(path))
        return server;
    delete server;
    return nullptr;
}

bool UiProbeServer::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    if (_server->listen(path))
        return true;
    std::fprintf(stderr, "the window probe cannot listen on %s: %s\n", qPrintable(path),
                 qPrintable(_server->errorString()));
    return false;
}

void UiProbeServer::serve()
{
    while (QLocalSocket *client = _server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            while (client->canReadLine()) {
                client->readLine();
                Json state = ui_probe::snapshot();
                state["menusShown"] = _menusShown;
                client->write(QByteArray::fromStdString(state.dump()) + '\n');
            }
        });
    }
}
