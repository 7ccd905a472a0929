/*
 * Turns moments into text and dated text back into moments. Local_Calendar asks the system for the
 * computer's own zone; Time_At_Offset and Time_With_Offset do their own calendar arithmetic
 * through Civil_From_Days and Days_From_Civil, so the zone set on the computer has no say in them.
 */
#include "core/system/Local_Time.h"

#include <cstdio>
#include <cstdlib>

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

// Days since 1970-01-01 of a date of the Gregorian calendar, and back.
long long Days_From_Civil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, which puts the leap day at its end: January and February
  // belong to the year before.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: for 19 December the month index is 9, (153 * 9 + 2) / 5 = 275, and 275 +
  // 19 - 1 = 293.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01,
  // which therefore gives 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void Civil_From_Days(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Rounds down for days before the era's start too, where plain division would round towards zero
  // and leave doe negative.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

}  // namespace

long Utc_Offset_Seconds(std::time_t moment) {
  std::tm local = Local_Calendar(moment);
#ifdef _WIN32
  std::tm utc{};
  gmtime_s(&utc, &moment);
  // The offset from the two readings of one moment.
  utc.tm_isdst = local.tm_isdst;
  // mktime reads both as local time, so the zone cancels out and their difference remains: 13:00
  // local against 12:00 UTC gives 3600.
  return static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
#else
  return local.tm_gmtoff;
#endif
}

std::string Local_Time_Text(std::time_t moment, const char* format) {
  const std::tm local = Local_Calendar(moment);
  char text[64];
  // strftime returns 0 when the text does not fit in 64 bytes, and the result is then empty.
  return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

std::string Utc_Offset_Text(std::time_t moment) {
  const long offset = Utc_Offset_Seconds(moment);
  // The sign is taken off first so that division and remainder work on a positive number: -12600
  // gives 210 minutes and "-03:30". Odd seconds are dropped.
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char zone[40];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return zone;
}

std::string Time_At_Offset(std::time_t moment, long offset, bool seconds) {
  const long long t = static_cast<long long>(moment) + offset;
  long long days = t / 86400, rest = t % 86400;
  // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 with
  // 86399 seconds, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long y = 0;
  unsigned m = 0, d = 0;
  Civil_From_Days(days, y, m, d);
  char text[40];
  if (seconds)
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld", y, m, d, rest / 3600, rest / 60 % 60, rest % 60);
  else
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld", y, m, d, rest / 3600, rest / 60 % 60);
  return text;
}

std::optional<std::time_t> Time_With_Offset(std::string_view text) {
  size_t at = 0;
  // Reads exactly so many digits, with no sign or blank, and moves on only when all of them are
  // there.
  auto number = [&](size_t digits, long& value) {
    if (at + digits > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = text[at + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    at += digits;
    return true;
  };
  auto skip = [&](std::string_view one_of) {
    if (at >= text.size() || one_of.find(text[at]) == std::string_view::npos) return false;
    ++at;
    return true;
  };
  long y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, oh = 0, om = 0;
  if (!(number(4, y) && skip("-") && number(2, mo) && skip("-") && number(2, d) && skip("T ") && number(2, h) &&
        skip(":") && number(2, mi) && skip(":") && number(2, s)))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  if (at < text.size() && text[at] == ' ') ++at;
  // Stays 0 when no offset follows, and such a text is refused below, as it names no single
  // moment.
  long sign = 0;
  if (skip("Z")) {
    sign = 1;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    sign = text[at++] == '-' ? -1 : 1;
    if (!number(2, oh)) return std::nullopt;
    // The result is ignored because the colon is optional: "+01:00" and "+0100" both pass.
    skip(":");
    if (!number(2, om) || oh > 23 || om > 59) return std::nullopt;
  }
  if (sign == 0 || at != text.size()) return std::nullopt;
  const long long days = Days_From_Civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // East of UTC is ahead of it, so the offset is subtracted: 10:42:07+01:00 is 09:42:07 UTC. A
  // second of 60 runs into the next minute.
  return static_cast<std::time_t>(days * 86400 + h * 3600 + mi * 60 + s - sign * (oh * 3600 + om * 60));
}
