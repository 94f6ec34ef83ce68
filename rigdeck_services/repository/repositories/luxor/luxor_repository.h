#pragma once

#include "repository/repositories/cgminer/cgminer_repository.h"

// The repository of LuxOS devices, read and commanded through the cgminer API alone: no
// credentials (unlocking contacts nothing), the statistics reads and the removal of LuxOS.
// Its client is the cgminer client of its "Luxor" cgminer repository.
class LuxorRepository : public Repository {
public:
    LuxorRepository();

    QStringList repositoryLogTags() const override;
    HttpClient createClient(const Miner &miner) const override;
    // Both clients of the address: its own and its cgminer repository's.
    void updateClient(const Miner &miner) const override;
    void disposeClient(const Miner &miner) const override;

private:
    CgMinerRepository _cgminer{QStringLiteral("Luxor")};
};

// The one repository of the `luxor` family, made on first use.
const Repository &luxorRepository();
