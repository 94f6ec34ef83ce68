/*
 * Keeps one pointer shared by the whole program to the installed miners list, cleared only by the
 * list it names.
 */
#include "screens/common/controllers/open_miners_list.h"

namespace {
OpenMinersList *currentList = nullptr;
} // namespace

OpenMinersList::~OpenMinersList()
{
    uninstall();
}

OpenMinersList *OpenMinersList::current()
{
    return currentList;
}

void OpenMinersList::install()
{
    currentList = this;
}

void OpenMinersList::uninstall()
{
    if (currentList == this)
        currentList = nullptr;
}
