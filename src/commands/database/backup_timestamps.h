#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace korvi::database {

// "YYYYMMDD-HHMMSS-mmm" from a broken-down local time and its milliseconds (truncated).
std::string format_local_timestamp(const std::tm& local, int milliseconds);

// The current local wall-clock time in the form above; names made from it sort in time order.
std::string local_timestamp();

// RFC 3339 in UTC with the offset written "+00:00"; the fraction has 3, 6 or 9 digits, the fewest
// that hold it exactly, and is left out when it is zero.
std::string format_rfc3339_utc(std::chrono::sys_time<std::chrono::nanoseconds> time);

// The time a sidecar's "createdAt" names: RFC 3339 with a fraction of up to 9 digits and the
// offset "Z" or +/-HH:MM; none for any other text.
std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> parse_rfc3339(std::string_view text);

// The time in a name made by local_timestamp ("YYYYMMDD-HHMMSS-mmm"), read as local time by the
// time-zone rules of now; none for any other text.
std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> parse_local_timestamp(
    std::string_view text);

}  // namespace korvi::database
