#pragma once

#include <QString>
#include <chrono>

// The uptime text: "D days, H:MM:SS" with the days part only from one whole day on
// ("1 days, 1:00:00", "0:00:59"). A negative duration shows its hours, minutes and seconds
// brought into range (-1 s gives "0:00:59").
QString toUserString(std::chrono::microseconds duration);
