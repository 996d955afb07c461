// Date-time values and their formats. A date-time is a double: whole days
// since 30 December 1899, the fraction the time of day, in local time.
#pragma once

#include <ctime>
#include <string>

namespace quorvel {

using TDateTime = double;

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second);
// The calendar fields of a date-time (tm_year from 1900, tm_mon from 0),
// the seconds rounded to the nearest whole second.
std::tm DecodeDateTime(TDateTime value);

// A time stamp of the file system as a local date-time, its seconds rounded
// down to an even number (the two-second stamp of the file search).
TDateTime FileStampToDateTime(time_t seconds);

// The current local date and time, to the second.
TDateTime Now();

// The user's short date format (strftime's %x) and long time format (%X),
// from LC_TIME; the program sets LC_TIME from the environment at start-up.
std::string FormatShortDate(TDateTime value);
std::string FormatLongTime(TDateTime value);

// Tests fix the clock and the two formats (strftime formats). An empty
// format goes back to the locale's; a clock of 0 goes back to the real one.
void SetClockForTesting(TDateTime fixedNow);
void SetDateTimeFormatsForTesting(const std::string& shortDate, const std::string& longTime);

}  // namespace quorvel
