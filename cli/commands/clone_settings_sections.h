#pragma once

#include "util/json/json.h"

#include <QString>

// What the clone command sends of a source device's settings document.
namespace clone_settings_sections {

// The document without what belongs to the source device alone (network, password, boot,
// the interface's constants, the pools, the hash chains' tuning), and without the sections
// whose letter `sections` lacks: g general, c cooling, p performance, a advanced, f fees.
Json trim(Json settings, const QString &sections);

} // namespace clone_settings_sections
