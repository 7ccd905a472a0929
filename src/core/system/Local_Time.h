#pragma once
// A moment as the computer's clock and time zone show it.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The moment in local time, as strftime writes FORMAT ("%Y-%m-%d %H:%M").
std::string Local_Time_Text(std::time_t moment, const char* format);
// The local time's offset from UTC at that moment: "+01:00", "-03:30".
std::string Utc_Offset_Text(std::time_t moment);
// The same in seconds east of UTC.
long Utc_Offset_Seconds(std::time_t moment);
// The moment as a clock Offset seconds east of UTC shows it, "2026-12-19 10:42"
// (with its seconds, "2026-12-19 10:42:07", where asked): times of other
// offsets said in one zone.
std::string Time_At_Offset(std::time_t moment, long offset, bool seconds = false);
// The moment a time with its offset from UTC names, as the update record
// writes one ("2026-12-19T10:42:07+01:00"; "2026-12-19 10:42:07 +0100" and a
// trailing "Z" read too); nothing for a text that is no such time.
std::optional<std::time_t> Time_With_Offset(std::string_view text);
