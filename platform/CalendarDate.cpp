/*
 * Converts between calendar dates and day counts, on which adding days and finding the weekday
 * rest. The two conversions are inverses, so a change to one needs the matching change in the
 * other.
 */
#include "platform/CalendarDate.h"

#include <ctime>

// The conversions count in eras of 400 years (146,097 days) from 0000-03-01,
// so that the leap day falls at the end of each counted year.

bool CalendarDate::IsValid() const
{
    // DaysInMonth comes last, once month is known to be in range.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int CalendarDate::DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t CalendarDate::DaysSinceEpoch() const
{
    // January and February count with the year before. 1970-01-01 gives y 1969, era 4, year of era
    // 369, day of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate CalendarDate::FromDaysSinceEpoch(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days first, so that a leap day stays in its own year: day 1460 gives 1459
    // / 365 = 3, not 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {int(year), month, day};
}

int CalendarDate::DayOfWeek() const
{
    // 1970-01-01 was a Thursday.
    const int64_t w = (DaysSinceEpoch() + 4) % 7;
    // The remainder keeps the sign: day -5 gives -1, which becomes 6, a Saturday.
    return int(w < 0 ? w + 7 : w);
}

CalendarDate CalendarDate::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
