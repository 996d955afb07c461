/*
 * These tests check the date and time helpers. A moment is a double: whole days counted from
 * 1899-12-30 as day zero, with the fraction being the time of day. The tests cover encoding and
 * decoding into std::tm, rounding to the second, converting file stamps to local time, the test
 * clock and the date and time formats. TimeZone sets TZ for one test and puts the old value back
 * when it is destroyed, so zone-dependent results do not leak into other tests.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace quorvel {
namespace {

// value is what EncodeDateTime should give for the fields, and weekday is the expected tm_wday.
struct DateCase {
    int year, month, day, hour, minute, second;
    double value;
    int weekday;  // 0 Sunday
};

// Day zero is 1899-12-30, so 1900-01-01 is 2 and 1970-01-01 is 25569. For -1.25, the whole part
// picks 1899-12-29 and the 0.25 counts forward from that midnight as 06:00.
constexpr DateCase kDates[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 6},
    {1899, 12, 30, 18, 0, 0, 0.75, 6},
    {1899, 12, 29, 6, 0, 0, -1.25, 5},  // before day zero the time still counts forward
    {1900, 1, 1, 0, 0, 0, 2.0, 1},
    {1900, 3, 1, 0, 0, 0, 61.0, 4},  // 1900 was no leap year
    {1970, 1, 1, 0, 0, 0, 25569.0, 4},
    {2000, 1, 1, 0, 0, 0, 36526.0, 6},
    {2000, 1, 1, 12, 0, 0, 36526.5, 6},
    {2000, 2, 29, 0, 0, 0, 36585.0, 2},  // 2000 was one
    {2024, 2, 29, 6, 0, 0, 45351.25, 4},
    {2038, 1, 19, 3, 14, 7, 50424.0 + (3 * 3600 + 14 * 60 + 7) / 86400.0, 2},
    {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399 / 86400.0, 5},
};

// The checks on the decoded fields follow std::tm: years counted from 1900 and months from 0.
TEST(DateTime, EncodeAndDecodeAgree) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":"
                                        << c.minute << ":" << c.second);
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.value);
        const std::tm tm = DecodeDateTime(c.value);
        EXPECT_EQ(tm.tm_year, c.year - 1900);
        EXPECT_EQ(tm.tm_mon, c.month - 1);
        EXPECT_EQ(tm.tm_mday, c.day);
        EXPECT_EQ(tm.tm_hour, c.hour);
        EXPECT_EQ(tm.tm_min, c.minute);
        EXPECT_EQ(tm.tm_sec, c.second);
        EXPECT_EQ(tm.tm_wday, c.weekday);
    }
}

// The fraction is rounded to whole seconds, and a carry can move every larger field. For example,
// 59.6 seconds rounds to 60 and gives 00:01:00. In the last case, -1.99999999 is day -1 at almost
// a full day forward, which rounds up to midnight of day zero.
TEST(DateTime, DecodeRoundsToTheNearestSecond) {
    struct Case {
        double value;
        int year, month, day, hour, minute, second;
    };
    // This is half a second as a fraction of a day. A quarter of it below midnight still rounds up
    // to the next day.
    const double halfSecond = 0.5 / 86400;
    const Case cases[] = {
        {36526.0 + 59.6 / 86400, 2000, 1, 1, 0, 1, 0},  // carries into the minute
        {36526.0 + 1.4 / 86400, 2000, 1, 1, 0, 0, 1},    {36526.0 + 1.6 / 86400, 2000, 1, 1, 0, 0, 2},
        {36526.0 - halfSecond / 4, 2000, 1, 1, 0, 0, 0},  // carries into the next day
        {36892.0 - halfSecond / 4, 2001, 1, 1, 0, 0, 0},  // and into the next year
        {-1.0 - 0.99999999, 1899, 12, 30, 0, 0, 0},       // negative: forward to midnight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::tm tm = DecodeDateTime(c.value);
        EXPECT_EQ(tm.tm_year + 1900, c.year);
        EXPECT_EQ(tm.tm_mon + 1, c.month);
        EXPECT_EQ(tm.tm_mday, c.day);
        EXPECT_EQ(tm.tm_hour, c.hour);
        EXPECT_EQ(tm.tm_min, c.minute);
        EXPECT_EQ(tm.tm_sec, c.second);
    }
}

// Fixes the time zone for one test and puts the old one back.
class TimeZone {
public:
    // The previous TZ is kept only if it was set, so the destructor can tell restoring it apart
    // from removing it. tzset makes the C library read the new zone before any local-time
    // conversion.
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            old_ = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    // Here tzset is called again so that later tests convert with the restored zone and not the
    // one fixed here.
    ~TimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

// File stamps are rounded down to even seconds, so y2k+1 gives y2k and y2k+3 gives y2k+2. With
// EST5, midnight UTC is 19:00 the evening before, giving 36525 + 19/24. With JST-9 the clock runs
// nine hours ahead of UTC.
TEST(DateTime, FileStampIsLocalTimeRoundedDownToEvenSeconds) {
    struct Case {
        const char* tz;
        time_t stamp;
        double expected;
    };
    const time_t y2k = 946684800;  // 2000-01-01 00:00:00 UTC
    const Case cases[] = {
        {"UTC0", y2k, 36526.0},
        {"UTC0", y2k + 1, 36526.0},
        {"UTC0", y2k + 3, 36526.0 + 2 / 86400.0},
        {"UTC0", y2k + 86399, 36526.0 + 86398 / 86400.0},
        {"EST5", y2k, 36525.0 + 19 / 24.0},  // five hours behind: the evening before
        {"JST-9", y2k + 1, 36526.0 + 9 / 24.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tz << " " << c.stamp);
        TimeZone zone(c.tz);
        EXPECT_NEAR(FileStampToDateTime(c.stamp), c.expected, 1e-9);
    }
}

// A non-zero value fixes Now(), and zero gives the real clock back. The real reading is compared
// with the Unix seconds turned into days from 25569, within two seconds, and it must have no part
// of a second.
TEST(DateTime, NowIsTheFixedClockOrTheRealOne) {
    SetClockForTesting(36526.5);
    EXPECT_EQ(Now(), 36526.5);
    SetClockForTesting(0);

    TimeZone zone("UTC0");
    const double expected = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
    const double now = Now();
    EXPECT_NEAR(now, expected, 2.0 / 86400);
    EXPECT_NEAR(now * 86400, std::round(now * 86400), 1e-3) << "whole seconds only";
}

// Under the test formats the conversions follow strftime-style codes. 2004-07-09 is day 191 of a
// leap year (182 days before July, plus 9). -1.25 formats as 29.12.1899 06:00 AM, which agrees
// with the decoding above.
TEST(DateTime, FormatsFromTheLocaleOrTheTestFormats) {
    // Tests run in the C locale for LC_TIME: %x is mm/dd/yy and %X is HH:MM:SS.
    const double value = EncodeDateTime(2004, 7, 9, 15, 4, 5);
    EXPECT_EQ(FormatShortDate(value), "07/09/04");
    EXPECT_EQ(FormatLongTime(value), "15:04:05");

    SetDateTimeFormatsForTesting("%d.%m.%Y", "%I:%M:%S %p");
    EXPECT_EQ(FormatShortDate(value), "09.07.2004");
    EXPECT_EQ(FormatLongTime(value), "03:04:05 PM");
    EXPECT_EQ(FormatShortDate(EncodeDateTime(1999, 12, 31, 0, 0, 0)), "31.12.1999");
    EXPECT_EQ(FormatShortDate(-1.25), "29.12.1899");
    EXPECT_EQ(FormatLongTime(-1.25), "06:00:00 AM");

    SetDateTimeFormatsForTesting("%A %j", "");
    EXPECT_EQ(FormatShortDate(value), "Friday 191") << "weekday and day of year are filled";
    EXPECT_EQ(FormatLongTime(value), "15:04:05") << "an empty format is the locale's again";

    // Two empty formats put both conversions back on the locale.
    SetDateTimeFormatsForTesting("", "");
    EXPECT_EQ(FormatShortDate(value), "07/09/04");
}

}  // namespace
}  // namespace quorvel
