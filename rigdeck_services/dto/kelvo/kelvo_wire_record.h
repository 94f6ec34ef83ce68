#pragma once

// Every Kelvo wire record is a record of util/json/wire_record.h read with the policy of a
// typed interface: a member of another kind is a firmware's that reads as no value, and
// integers are JSON integers only (never 3.0 or "3").

#include "dto/kelvo/kelvo_wire_enum.h"
#include "util/json/wire_record.h"

inline constexpr wire_record::Policy kelvoWirePolicy{.otherKind = wire_record::Fault::absent,
                                                     .wholes = wire_record::Wholes::exact};

#define KELVO_WIRE_RECORD(Type) WIRE_RECORD(Type, kelvoWirePolicy)
