#pragma once

#include <cstdint>
#include <ctime>

// Splits a zip entry's DOS date (high 16 bits) and time (low 16 bits) into a
// local broken-down time for mktime, leaving daylight saving to the library.
// False for a date or time no clock shows (month 0, hour 24 and the like).
bool DosDateTimeToTm(uint32_t dosDateTime, std::tm* out);

// The same as a local calendar time in seconds; false as above or when mktime
// cannot represent it.
bool DosDateTimeToLocalTime(uint32_t dosDateTime, time_t* out);
