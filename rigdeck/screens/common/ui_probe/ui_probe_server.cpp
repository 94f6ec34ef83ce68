#include "screens/common/ui_probe/ui_probe_server.h"

#include "popover_menu.h"
#include "screens/common/ui_probe/ui_probe_snapshot.h"

#include <QApplication>
#include <QDropEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

// Files dropped at a point of the screen the way the window hands a drop that the X server
// brought: to the widget there, or the nearest one above it that takes drops, an enter and a
// move first; dropped only when that one accepted them.
bool drop(QPoint at, const QStringList &files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QWidget *target = QApplication::widgetAt(at);
    while (target && !target->acceptDrops())
        target = target->isWindow() ? nullptr : target->parentWidget();
    if (!target)
        return false;
    const QPointF local = target->mapFromGlobal(QPointF(at));
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(local, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

} // namespace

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
                const QByteArray line = client->readLine().trimmed();
                std::optional<bool> dropped;
                if (line.startsWith("drop ")) {
                    const Json order = Json::parse(line.mid(5).toStdString(), nullptr, false);
                    if (order.is_object() && order.contains("at") && order.contains("files")) {
                        QStringList files;
                        for (const Json &file : order["files"])
                            files << file.get<QString>();
                        dropped = drop(QPoint(order["at"][0].get<int>(), order["at"][1].get<int>()), files);
                    }
                }
                Json state = ui_probe::snapshot();
                if (dropped)
                    state["dropped"] = *dropped;
                state["menusShown"] = _menusShown;
                client->write(QByteArray::fromStdString(state.dump()) + '\n');
            }
        });
    }
}
