#pragma once

#include "repository/repositories/cgminer/cgminer_vendor_repository.h"

// The repository of LuxOS devices, read and commanded through the cgminer API alone: no
// credentials (unlocking contacts nothing), the statistics reads and the removal of LuxOS.
class LuxorRepository : public CgMinerVendorRepository {
public:
    LuxorRepository();
};

// The one repository of the `luxor` family, made on first use.
const Repository &luxorRepository();
