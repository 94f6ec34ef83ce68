#pragma once

#include "util/json/json.h"

#include <QString>

// Values by name, in the order they were put in (as the stored files list them).
template <typename T>
using NamedMap = nlohmann::ordered_map<QString, T>;
