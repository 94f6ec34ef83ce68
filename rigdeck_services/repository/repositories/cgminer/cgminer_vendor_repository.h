#pragma once

#include "repository/repositories/cgminer/cgminer_repository.h"

// The base of the families that speak the cgminer API with commands of their own (LuxOS,
// Braiins OS): their clients are the cgminer clients of a cgminer repository labelled with the
// family's tag, and they renew and drop the cached clients of both.
class CgMinerVendorRepository : public Repository {
public:
    QStringList repositoryLogTags() const override;
    HttpClient createClient(const Miner &miner) const override;
    void updateClient(const Miner &miner) const override;
    void disposeClient(const Miner &miner) const override;

protected:
    // `tag` is the model tag and the first log tag ("Luxor").
    CgMinerVendorRepository(QString tag, Handlers handlers);

private:
    CgMinerRepository _cgminer;
};
