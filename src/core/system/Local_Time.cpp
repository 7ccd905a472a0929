#include "core/system/Local_Time.h"

#include <cstdio>

namespace {

std::tm Local_Calendar(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

// Seconds east of UTC.
long Utc_Offset_Seconds(std::time_t moment) {
  std::tm local = Local_Calendar(moment);
#ifdef _WIN32
  std::tm utc{};
  gmtime_s(&utc, &moment);
  // The offset from the two readings of one moment.
  utc.tm_isdst = local.tm_isdst;
  return static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
#else
  return local.tm_gmtoff;
#endif
}

}  // namespace

std::string Local_Time_Text(std::time_t moment, const char* format) {
  const std::tm local = Local_Calendar(moment);
  char text[64];
  return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

std::string Utc_Offset_Text(std::time_t moment) {
  const long offset = Utc_Offset_Seconds(moment);
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return zone;
}
