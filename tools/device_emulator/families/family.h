#pragma once

#include "device_context.h"
#include "protocols/cgminer_protocol.h"
#include "protocols/http_message.h"
#include "service.h"

#include <QList>
#include <QString>

// What a command run over SSH gave back.
struct SshOutcome {
    int exitStatus = 0;
    QByteArray output;
    QByteArray errorOutput;
};

// What a device of a family is when the fleet description leaves it open.
struct DeviceDefaults {
    QString model;
    QString firmware;
    QString login;
    QString password;
};

// One vendor and firmware family: the ports its devices listen on and how they answer there.
// Each family lives in its own file under families/ and grows with its protocols.
class Family {
public:
    // `name` is the one fleet descriptions use; every family serves a web page on http.
    Family(QString name, QList<Service> services, DeviceDefaults defaults);
    virtual ~Family() = default;

    const QString &name() const { return _name; }
    // The services its devices listen on.
    const QList<Service> &services() const { return _services; }
    const DeviceDefaults &defaults() const { return _defaults; }

    // Answers one request on the device's web port, plain or TLS (`context.service` tells which).
    virtual HttpResponse http(const HttpRequest &request, DeviceContext &context) const = 0;
    // Answers one command on the cgminer port with the reply text as the firmware writes it;
    // knows no command unless the family adds them.
    virtual QByteArray cgminer(const CgminerCommand &command, DeviceContext &context) const;
    // Runs one command given over SSH; the shell knows none unless the family adds them.
    virtual SshOutcome ssh(const QString &command, DeviceContext &context) const;
    // Whether the device's SSH login account needs no credentials: when it has no password,
    // unless the family says otherwise.
    virtual bool sshLoginOpen(const DeviceRecord &device) const { return device.password.isEmpty(); }

protected:
    // `page` for GET of the root page, the not-found page for everything else.
    static HttpResponse rootPage(const HttpRequest &request, const QByteArray &page);

private:
    QString _name;
    QList<Service> _services;
    DeviceDefaults _defaults;
};
