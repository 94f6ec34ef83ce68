#pragma once

// How the device list can filter a field. `bool_` is the member named "bool" (a keyword in
// C++).
enum class FilterTypeEnum { string, range, bool_, number, none };
