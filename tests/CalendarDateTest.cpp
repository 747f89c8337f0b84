/*
 * Checks date arithmetic against tables of known days and against its own inverse, and the text
 * form of a date against the C library. Dates turn into day numbers counted from 1 January 1970
 * and back, and a walk through 400 years ties the two directions together. The text test steers
 * the locale through LC_ALL, which ScopedEnv restores when its scope ends.
 */
#include "platform/CalendarDate.h"
#include "platform/Convert.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

/// Sets an environment variable for one scope and puts back what it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv, which may overwrite the text getenv points to. If
        // the variable was unset, old_ stays empty and the destructor removes it again, which is
        // not the same as restoring an empty string.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(CalendarDate, ValidDaysFollowMonthLengthsAndLeapYears)
{
    struct Case {
        CalendarDate day;
        bool valid;
    };
    // 1900 and 2100 divide by 100 but not by 400, so they lack 29 February, while 2000 and 2400
    // have it. Valid years run from 1 to 9999.
    const Case cases[] = {
        {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{2000, 2, 29}, true},  {{1900, 2, 29}, false},
        {{2100, 2, 29}, false}, {{2400, 2, 29}, true},  {{2026, 4, 30}, true},  {{2026, 4, 31}, false},
        {{2026, 12, 31}, true}, {{2026, 13, 1}, false}, {{2026, 0, 1}, false},  {{2026, 1, 0}, false},
        {{1, 1, 1}, true},      {{0, 1, 1}, false},     {{9999, 12, 31}, true}, {{10000, 1, 1}, false},
        {{-1, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.day.IsValid(), c.valid) << c.day.year << "-" << c.day.month << "-" << c.day.day;
}

TEST(CalendarDate, DaysSinceEpochRoundTripAcrossLeapDaysAndCenturies)
{
    struct Case {
        CalendarDate day;
        int64_t days;
        int weekday;
    };
    // Monday is 1 and Thursday 4. Days before 1970 are negative and need care with the remainder:
    // (-719162 + 4) % 7 is -6 in C++, and adding 7 gives the expected 1.
    const Case cases[] = {
        {{1970, 1, 1}, 0, 4},           {{1969, 12, 31}, -1, 3},      {{2000, 2, 28}, 11015, 1},
        {{2000, 2, 29}, 11016, 2},      {{2000, 3, 1}, 11017, 3},     {{2024, 2, 29}, 19782, 4},
        {{2026, 12, 21}, 20808, 1},     {{2038, 1, 19}, 24855, 2},    {{1, 1, 1}, -719162, 1},
        {{9999, 12, 31}, 2932896, 5},   {{1900, 3, 1}, -25508, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day.year) + "-" + std::to_string(c.day.month) + "-" + std::to_string(c.day.day));
        EXPECT_EQ(c.day.DaysSinceEpoch(), c.days);
        EXPECT_EQ(CalendarDate::FromDaysSinceEpoch(c.days), c.day);
        EXPECT_EQ(c.day.DayOfWeek(), c.weekday);
    }
    // Every day of four centuries comes back as itself, one day after the
    // one before.
    CalendarDate previous = CalendarDate::FromDaysSinceEpoch(-25568);
    ASSERT_EQ(previous, (CalendarDate{1899, 12, 31}));
    // With the starting day this covers 146097 days, the full 400-year Gregorian cycle, and ends
    // on 30 December 2299.
    for (int64_t d = -25567; d < 146097 - 25568; ++d) {
        const CalendarDate day = CalendarDate::FromDaysSinceEpoch(d);
        ASSERT_TRUE(day.IsValid()) << d;
        ASSERT_EQ(day.DaysSinceEpoch(), d);
        const bool nextDay = day.day == previous.day + 1 && day.month == previous.month && day.year == previous.year;
        // The previous month's own length decides, so going from 28 February to 1 March passes in
        // 1900 but not in 2000.
        const bool nextMonth = day.day == 1 && previous.day == CalendarDate::DaysInMonth(previous.year, previous.month);
        ASSERT_TRUE(nextDay || nextMonth) << d;
        previous = day;
    }
    EXPECT_EQ((CalendarDate{2024, 2, 28}.AddDays(1)), (CalendarDate{2024, 2, 29}));
    EXPECT_EQ((CalendarDate{2023, 2, 28}.AddDays(1)), (CalendarDate{2023, 3, 1}));
    EXPECT_EQ((CalendarDate{2024, 3, 1}.AddDays(-1)), (CalendarDate{2024, 2, 29}));
}

TEST(CalendarDate, TodayIsTheLocalDay)
{
    // The clock is read before Today() runs, so Today() may be one day ahead of it but not behind.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const CalendarDate today = CalendarDate::Today();
    EXPECT_TRUE(today.IsValid());
    // Around midnight the two may straddle it.
    const CalendarDate seen{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    EXPECT_TRUE(today == seen || today == seen.AddDays(1)) << today.year << "-" << today.month << "-" << today.day;
}

// In the "C" locale the short date is the C library's %x: month, day and a
// two-digit year; a locale that is not installed falls back to it.
TEST(DateToStr, IsTheCLibrarysDateOfTheUsersLocale)
{
    const ScopedEnv all("LC_ALL", "C");
    const CalendarDate days[] = {{2026, 12, 21}, {2000, 2, 29}, {1999, 1, 5}, {1, 1, 1}, {9999, 12, 31}};
    for (const CalendarDate& day : days) {
        std::tm tm{};
        tm.tm_year = day.year - 1900;
        tm.tm_mon = day.month - 1;
        tm.tm_mday = day.day;
        char expected[64];
        const size_t length = std::strftime(expected, sizeof expected, "%x", &tm);
        EXPECT_EQ(DateToStr(day), std::string(expected, length));
    }
    EXPECT_EQ(DateToStr({2026, 12, 21}), "12/21/26");
    // Destroyed before the first ScopedEnv, in reverse order of construction, so LC_ALL goes back
    // to "C" and then to its value before the test.
    const ScopedEnv missing("LC_ALL", "xx_XX.UTF-8");
    EXPECT_EQ(DateToStr({2026, 12, 21}), "12/21/26");
}
