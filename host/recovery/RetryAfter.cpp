/*
 * Turns a Retry-After value into a number of seconds, picks the wait before the next retry and
 * words it for the page. There are two bounds: parsing stops at a day (86400), and
 * NextRetrySeconds narrows that to its own limits. "7200" thus parses to 7200, is waited for as
 * 300, and the advice names both numbers.
 */
#include "host/recovery/RetryAfter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/Messages.h"
#include "host/recovery/RetrySchedule.h"

namespace {

std::optional<int64_t> HttpDateSeconds(const std::string& value) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char weekday[4] = {};
    char month[4] = {};
    char zone[4] = {};
    tm when{};
    int consumed = 0;
    // %n is not counted in sscanf's result, so a full match is 8. Comparing `consumed` with the
    // size refuses text after the zone.
    if (sscanf(value.c_str(), "%3s %2d %3s %4d %2d:%2d:%2d %3s%n", weekday, &when.tm_mday, month,
               &when.tm_year, &when.tm_hour, &when.tm_min, &when.tm_sec, zone, &consumed) != 8 ||
        static_cast<size_t>(consumed) != value.size() || strcmp(zone, "GMT") != 0)
        return std::nullopt;
    const auto known = std::find_if(std::begin(kMonths), std::end(kMonths),
                                    [&](const char* name) { return strcmp(name, month) == 0; });
    if (known == std::end(kMonths)) return std::nullopt;
    when.tm_mon = static_cast<int>(known - std::begin(kMonths));
    // tm counts years from 1900, so 1994 becomes 94. timegm reads the fields as UTC, whatever the
    // local time zone.
    when.tm_year -= 1900;
    return static_cast<int64_t>(timegm(&when));
}

}  // namespace

std::optional<int> RetryAfterSeconds(const std::string& value, int64_t nowUnixSeconds) {
    // Must come first: all_of is true for an empty string, and std::stoi would throw on it.
    if (value.empty()) return std::nullopt;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Anything past a day is as good as a day: the wait is bounded anyway.
        if (value.size() > 6) return 86400;
        // At most six digits are left, so stoi cannot overflow; "999999" gives 86400.
        return std::min(std::stoi(value), 86400);
    }
    // The weekday comes with its comma: "Sun, 06 Nov ...".
    const size_t comma = value.find(',');
    if (comma != 3) return std::nullopt;
    // The comma is dropped because the scan format expects white space or the day right after the
    // weekday.
    const std::optional<int64_t> at = HttpDateSeconds(value.substr(0, 3) + value.substr(4));
    if (!at) return std::nullopt;
    // Clamped in 64 bits before the cast, so a far-off date cannot overflow int.
    return static_cast<int>(std::clamp<int64_t>(*at - nowUnixSeconds, 0, 86400));
}

int NextRetrySeconds(int attempt, std::optional<int> serverAsked) {
    if (!serverAsked) return RetryDelaySeconds(attempt);
    // With a first step of 2, a request for 0 waits 2, 90 waits 90 and 3600 waits 300.
    return std::clamp(*serverAsked, RetryDelaySeconds(0), kLongestRetryAfterSeconds);
}

std::string RetryAfterAdvice(int asked, int waited) {
    if (asked <= waited) return FillText(Tr("服务器要求 {1} 秒后再试。"), {std::to_string(asked)});
    return FillText(Tr("服务器要求 {1} 秒后再试；主机最多等待 {2} 秒。"),
                    {std::to_string(asked), std::to_string(waited)});
}
