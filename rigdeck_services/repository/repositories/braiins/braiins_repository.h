#pragma once

#include "repository/repositories/cgminer/cgminer_vendor_repository.h"

// The repository of Braiins OS devices: read through the cgminer API without credentials
// (unlocking contacts nothing), and rid of their firmware by the device's own uninstall
// command over SSH.
class BraiinsRepository : public CgMinerVendorRepository {
public:
    BraiinsRepository();
};

// The one repository of the `braiins` family, made on first use.
const Repository &braiinsRepository();
