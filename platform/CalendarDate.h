#pragma once

#include <cstdint>

/// A day of the Gregorian calendar, extended back to year 1: year, month
/// (1-12) and day of the month. Only years 1 to 9999 are valid, the ones a
/// four-digit year can write.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;

    /// Whether the three numbers name a real day of a year 1 to 9999
    /// (29 February only in leap years).
    bool IsValid() const;
    /// Days from 1970-01-01 to this day (negative before it).
    int64_t DaysSinceEpoch() const;
    /// The day days after 1970-01-01 (before it when negative).
    static CalendarDate FromDaysSinceEpoch(int64_t days);
    /// The day n days later (earlier when negative).
    CalendarDate AddDays(int64_t n) const { return FromDaysSinceEpoch(DaysSinceEpoch() + n); }
    /// 0 for Sunday to 6 for Saturday.
    int DayOfWeek() const;
    /// Today in the local time zone.
    static CalendarDate Today();

    static bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    static int DaysInMonth(int year, int month);

    bool operator==(const CalendarDate&) const = default;
};
