#pragma once

#include "repository/base/repository.h"

#include <QString>

// The repository that reads a device through the cgminer API alone: the statistics reads, no
// commands. The Antminer and WhatsMiner families read their devices through the "Stock" one
// while they are not unlocked; LuxOS and Braiins OS build their clients through one labelled
// with their name. Every label shares the client cache key of this class.
class CgMinerRepository : public Repository {
public:
    // `label` is the tag of the model text ("Antminer S19#Stock").
    explicit CgMinerRepository(QString label);

    const QString &label() const { return _label; }
    QStringList repositoryLogTags() const override;
    // The cgminer client: the base client with the cgminer transport (TCP port 4028).
    HttpClient createClient(const Miner &miner) const override;

private:
    QString _label;
};

// The cgminer repository of stock firmware, labelled "Stock".
const CgMinerRepository &stockCgMinerRepository();
