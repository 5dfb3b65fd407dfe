/*
 * Unpacks the bit fields of a DOS timestamp, rejects impossible values and lets mktime turn the
 * rest into seconds.
 */
#include "host/respack/DosTime.h"

namespace {

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool DosDateTimeToTm(uint32_t dosDateTime, std::tm* out) {
    const uint32_t date = dosDateTime >> 16;
    const uint32_t time = dosDateTime & 0xFFFF;
    const int day = date & 0x1F;
    const int month = (date >> 5) & 0x0F;
    // The year field counts from 1980: date 0x5A21 holds 45, 1 and 1, which is 1 January 2025.
    const int year = 1980 + static_cast<int>(date >> 9);
    // Stored in two-second steps, so 29 gives 58, while 30 and 31 are rejected below.
    const int seconds = (time & 0x1F) * 2;
    const int minutes = (time >> 5) & 0x3F;
    const int hours = time >> 11;
    // The month range comes first because DaysInMonth indexes its table with month - 1.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hours > 23 ||
        minutes > 59 || seconds > 59) {
        return false;
    }
    *out = std::tm{};
    out->tm_year = year - 1900;
    out->tm_mon = month - 1;
    out->tm_mday = day;
    out->tm_hour = hours;
    out->tm_min = minutes;
    out->tm_sec = seconds;
    out->tm_isdst = -1;
    return true;
}

bool DosDateTimeToLocalTime(uint32_t dosDateTime, time_t* out) {
    std::tm local;
    if (!DosDateTimeToTm(dosDateTime, &local)) return false;
    const time_t seconds = mktime(&local);
    // No valid input yields -1 itself, since DOS years start at 1980.
    if (seconds == static_cast<time_t>(-1)) return false;
    *out = seconds;
    return true;
}
