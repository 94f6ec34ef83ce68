#pragma once

#include "families/family.h"

#include <QStringList>
#include <vector>

// Every family the emulator knows, in the order the help text lists them.
const std::vector<const Family *> &familyTable();
const Family *findFamily(const QString &name);
QStringList familyNames();

// One instance of each family, defined in its own file.
const Family &bitmainFamily();
const Family &microBtFamily();
const Family &canaanFamily();
const Family &luxorFamily();
const Family &braiinsFamily();
const Family &auradineFamily();
const Family &kelvoFamily();
const Family &basicAuthFamily();
const Family &webServerFamily();

// What removing a custom firmware (LuxOS, Braiins OS) leaves on an Antminer: its stock
// firmware, with the stock login, no open session, its model and pools kept.
void restoreStockFirmware(DeviceRecord &device);

// "Antminer S21 Pro" gives "s21pro": the model code firmware archives are named by.
QString modelCode(const QString &model);
