#include "screens/common/controllers/open_miners_list.h"

namespace {
OpenMinersList *currentList = nullptr;
} // namespace

OpenMinersList::~OpenMinersList()
{
    if (currentList == this)
        currentList = nullptr;
}

OpenMinersList *OpenMinersList::current()
{
    return currentList;
}

void OpenMinersList::install()
{
    currentList = this;
}
