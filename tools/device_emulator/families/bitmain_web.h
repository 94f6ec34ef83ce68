#pragma once

#include "device_record.h"
#include "protocols/http_message.h"

#include <QHash>
#include <memory>
#include <mutex>

struct AntminerState;

// The web interface of stock Antminer firmware: CGI scripts under "/cgi-bin/" behind HTTP
// digest authentication, the root page included. Models of the older generation (the Z, S9,
// L3, D3 and E3 series, bitmain_series.h) answer its scripts (miner_stats.cgi, the form writes,
// the "action" locate switch), the others the newer one's (stats.cgi, JSON writes,
// get_blink_status.cgi and miner_type.cgi, whose control board follows the device's platform).
//
// Besides the shared device record (pools, password, mining on/off) each device keeps its
// locate signal, its configuration values and its boot time. A
// reboot drops the connection, restarts the uptime and forgets the device's nonces, and so does
// a firmware upload after its answer; a work mode of "1" (sleep) stops mining and any other
// starts it.
class AntminerWeb {
public:
    AntminerWeb();
    ~AntminerWeb();

    HttpResponse answer(const HttpRequest &request, DeviceRecord &device) const;

private:
    AntminerState &stateOf(const DeviceRecord &device) const;

    mutable std::mutex _mutex;
    mutable QHash<QString, std::shared_ptr<AntminerState>> _states;
};
