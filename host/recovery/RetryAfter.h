#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The longest wait a server's Retry-After gets: a console must not stay away
// for an hour because a proxy said so.
constexpr int kLongestRetryAfterSeconds = 300;

// The seconds a Retry-After header value asks for at `nowUnixSeconds`: a
// number of seconds, or an HTTP date (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37
// GMT"), a date in the past asking for 0. Nothing for anything else.
std::optional<int> RetryAfterSeconds(const std::string& value, int64_t nowUnixSeconds);

// Seconds before the next automatic retry: what the server asked for when it
// did, bounded by the first back-off step below and kLongestRetryAfterSeconds
// above; otherwise the back-off for `attempt`.
int NextRetrySeconds(int attempt, std::optional<int> serverAsked);

// What the host's page says of the server's request to wait `asked` seconds,
// when the retry comes after `waited`.
std::string RetryAfterAdvice(int asked, int waited);
