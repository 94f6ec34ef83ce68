#include "screens/common/ui_probe/ui_probe_server.h"

#include "popover_menu.h"
#include "screens/common/ui_probe/ui_probe_snapshot.h"
#include "util/files/bounded_input.h"
#include "util/json/json_helpers.h"

#include <QApplication>
#include <QDropEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

// The longest question the probe takes: a line of a drop order with many paths fits.
constexpr qint64 maxLineBytes = 1024 * 1024;
// Clients served at once: each may hold a line up to the bound above. A program that drives the
// window needs one.
constexpr int maxClients = 8;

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

// A drop order, {"at": [X, Y], "files": [PATH…]}; none when it is not one.
std::optional<bool> dropOrder(const QByteArray &text)
{
    const Json order = Json::parse(text.toStdString(), nullptr, false);
    if (!order.is_object())
        return std::nullopt;
    const Json *at = json_helpers::find(order, "at");
    const Json *files = json_helpers::find(order, "files");
    if (!at || !files || !at->is_array() || at->size() != 2 || !(*at)[0].is_number_integer() ||
        !(*at)[1].is_number_integer() || !files->is_array())
        return std::nullopt;
    QStringList paths;
    for (const Json &file : *files) {
        if (!file.is_string())
            return std::nullopt;
        paths << file.get<QString>();
    }
    return drop(QPoint((*at)[0].get<int>(), (*at)[1].get<int>()), paths);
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
    // Whatever stands there (a file, a folder, a socket another program listens on) is not the
    // probe's to take away.
    if (bounded_input::anythingAt(path)) {
        std::fprintf(stderr, "the window probe does not listen on %s: something is there already\n",
                     qPrintable(path));
        return false;
    }
    if (_server->listen(path))
        return true;
    std::fprintf(stderr, "the window probe cannot listen on %s: %s\n", qPrintable(path),
                 qPrintable(_server->errorString()));
    return false;
}

void UiProbeServer::serve()
{
    while (QLocalSocket *client = _server->nextPendingConnection()) {
        if (_clients >= maxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        ++_clients;
        connect(client, &QObject::destroyed, this, [this] { --_clients; });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            while (client->canReadLine()) {
                const QByteArray line = client->readLine().trimmed();
                std::optional<bool> dropped;
                if (line.startsWith("drop "))
                    dropped = dropOrder(line.mid(5));
                Json state = ui_probe::snapshot();
                if (dropped)
                    state["dropped"] = *dropped;
                state["menusShown"] = _menusShown;
                client->write(QByteArray::fromStdString(state.dump()) + '\n');
            }
            // A line that never ends is no question: what it sent so far is all it gets held.
            if (client->bytesAvailable() > maxLineBytes)
                client->abort();
        });
    }
}
