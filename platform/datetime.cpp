#include "platform/datetime.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

namespace quorvel {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Day number of a civil date counted from 1970-01-01 (proleptic Gregorian),
// exact for every year without floating point.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The date-time's day zero, 1899-12-30, as a day number from 1970-01-01.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

TDateTime g_fixedNow = 0;
std::string g_shortDateFormat;
std::string g_longTimeFormat;

TDateTime FromLocalTm(const std::tm& local) {
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

// strftime gives 0 both for "too small" and for an empty result, so the
// buffer grows a few times before an empty result is believed.
std::string FormatWith(const std::string& format, TDateTime value) {
    if (format.empty()) return {};
    const std::tm fields = DecodeDateTime(value);
    for (size_t size = 128; size <= 16384; size *= 4) {
        std::string buffer(size, '\0');
        const size_t length = std::strftime(buffer.data(), buffer.size(), format.c_str(), &fields);
        if (length > 0) {
            buffer.resize(length);
            return buffer;
        }
    }
    return {};
}

}  // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    const double date = static_cast<double>(DaysFromCivil(year, month, day) - kEpochOffset);
    const double time =
        static_cast<double>(hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsPerDay);
    // Before day zero the whole part counts back while the time of day still
    // counts forward from that day's midnight, so the time is subtracted.
    return date >= 0 ? date + time : date - time;
}

std::tm DecodeDateTime(TDateTime value) {
    int64_t days = static_cast<int64_t>(std::trunc(value));
    int64_t seconds =
        std::llround(std::fabs(value - static_cast<double>(days)) * static_cast<double>(kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {  // rounded up to the next midnight
        seconds -= kSecondsPerDay;
        days += 1;
    }
    const int64_t unixDays = days + kEpochOffset;

    int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(unixDays, year, month, day);

    std::tm fields{};
    fields.tm_year = static_cast<int>(year - 1900);
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = static_cast<int>(seconds / 3600);
    fields.tm_min = static_cast<int>(seconds / 60 % 60);
    fields.tm_sec = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday.
    fields.tm_wday = static_cast<int>(((unixDays % 7) + 7 + 4) % 7);
    fields.tm_yday = static_cast<int>(unixDays - DaysFromCivil(year, 1, 1));
    fields.tm_isdst = -1;
    return fields;
}

TDateTime FileStampToDateTime(time_t seconds) {
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    local.tm_sec &= ~1;  // the two-second stamp rounds down
    return FromLocalTm(local);
}

TDateTime Now() {
    if (g_fixedNow != 0) return g_fixedNow;
    const time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return FromLocalTm(local);
}

std::string FormatShortDate(TDateTime value) {
    return FormatWith(g_shortDateFormat.empty() ? std::string("%x") : g_shortDateFormat, value);
}

std::string FormatLongTime(TDateTime value) {
    return FormatWith(g_longTimeFormat.empty() ? std::string("%X") : g_longTimeFormat, value);
}

void SetClockForTesting(TDateTime fixedNow) { g_fixedNow = fixedNow; }

void SetDateTimeFormatsForTesting(const std::string& shortDate, const std::string& longTime) {
    g_shortDateFormat = shortDate;
    g_longTimeFormat = longTime;
}

}  // namespace quorvel
