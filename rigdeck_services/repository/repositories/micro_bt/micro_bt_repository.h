#pragma once

#include "repository/base/repository.h"

// The repository of WhatsMiner devices on their stock firmware. Logged in, it reads and
// commands them through their LuCI interface over HTTPS (micro_bt_receivers, micro_bt_appliers);
// not logged in, it reads their statistics through the cgminer API (the "Stock" cgminer
// repository, whose client it renews and drops with its own). Pool changes, reboots and
// restarts carry the form token of the pools page the last full read kept.
class MicroBtRepository : public Repository {
public:
    MicroBtRepository();

    QStringList repositoryLogTags() const override;
    // Reboot and restart take the kept pools form, a pool change merges its changes into it;
    // both refuse a device without one.
    DeviceApiRequest<std::any> getDeviceBaseApiRequest(const MinersTask &task, const Miner &miner,
                                                       int iteration) const override;
    // "https://<address>/cgi-bin/luci", the miner's time-outs, any certificate accepted (the
    // devices' own are self-signed).
    HttpClient createClient(const Miner &miner) const override;
};

// The one repository of the `microBt` family, made on first use.
const Repository &microBtRepository();
