/*
 * Lets a vendor family borrow its clients and tag from an inner cgminer repository while keeping
 * its own handlers.
 */
#include "repository/repositories/cgminer/cgminer_vendor_repository.h"

CgMinerVendorRepository::CgMinerVendorRepository(QString tag, Handlers handlers)
    : Repository(std::move(handlers)), _cgminer(std::move(tag))
{ }

QStringList CgMinerVendorRepository::repositoryLogTags() const
{
    return QStringList{_cgminer.label()} + Repository::repositoryLogTags();
}

HttpClient CgMinerVendorRepository::createClient(const Miner &miner) const
{
    return _cgminer.createClient(miner);
}

// Two repositories keep clients for the same miner, so both must be renewed; renewing one alone
// would leave the other with outdated options. Disposal follows the same rule.
void CgMinerVendorRepository::updateClient(const Miner &miner) const
{
    _cgminer.updateClient(miner);
    Repository::updateClient(miner);
}

void CgMinerVendorRepository::disposeClient(const Miner &miner) const
{
    _cgminer.disposeClient(miner);
    Repository::disposeClient(miner);
}
