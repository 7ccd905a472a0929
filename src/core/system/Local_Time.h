#pragma once
// A moment as the computer's clock and time zone show it.
#include <ctime>
#include <string>

// The moment in local time, as strftime writes FORMAT ("%Y-%m-%d %H:%M").
std::string Local_Time_Text(std::time_t moment, const char* format);
// The local time's offset from UTC at that moment: "+01:00", "-03:30".
std::string Utc_Offset_Text(std::time_t moment);
