#pragma once

#include "models/tasks/types/miner_network_config_change.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The network-configuration CSV file of the config-network command.
namespace network_config_file {

// The file's text split into lines; a carriage return before a line feed is dropped, so that
// files saved with either line end read alike.
QStringList splitLines(const QString &text);

// One change per line after the header; empty lines are skipped. A line that cannot be read
// is skipped after `report` got the reason.
std::vector<MinerNetworkConfigChange> readRecords(const QStringList &lines,
                                                  const std::function<void(const QString &)> &report);

} // namespace network_config_file
