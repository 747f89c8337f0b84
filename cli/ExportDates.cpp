/*
 * Reads an export day written as a calendar day or as seconds, and puts it into the banner dates;
 * text that breaks the form gives nothing.
 */
#include "cli/ExportDates.h"

#include "platform/Convert.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by digits, which must all be digits.
int Number(std::string_view digits)
{
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<CalendarDate> ParseIsoDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    // The length check above keeps these indexes in range, and Number relies on this loop having
    // let only digits through.
    for (const size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!IsDigit(text[at]))
            return std::nullopt;
    }
    const CalendarDate day{Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2))};
    if (!day.IsValid())
        return std::nullopt;
    return day;
}

std::optional<CalendarDate> DayOfSourceDateEpoch(std::string_view value)
{
    // Digits only: no sign, no blanks, no fraction, no other base.
    if (value.empty())
        return std::nullopt;
    long long seconds = 0;
    for (const char c : value) {
        if (!IsDigit(c))
            return std::nullopt;
        seconds = seconds * 10 + (c - '0');
        // Tested after each digit, so the value stays far below overflow however long the text is.
        if (seconds > LatestSourceDateEpoch)
            return std::nullopt;
    }
    // Division drops the part of a day: 86399 gives day 0, 86400 day 1.
    return CalendarDate::FromDaysSinceEpoch(seconds / 86400);
}

FramingDates ExportFramingDates(const std::optional<CalendarDate>& day)
{
    FramingDates dates = CurrentFramingDates();
    if (day)
        dates.created = DateToStr(*day);
    return dates;
}
