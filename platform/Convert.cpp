/*
 * Turns integers and dates into text and strict decimal text back into integers, throwing
 * ConvertError on failure.
 */
#include "platform/Convert.h"

#include <charconv>
#include <ctime>
#include <locale.h>

int StrToInt(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin != std::string::npos) {
        const char* first = text.data() + begin;
        const char* last = text.data() + end + 1;
        // from_chars accepts a minus but no plus, so one plus is skipped here. In "+-5" it stays
        // and makes the parse fail.
        if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
            ++first;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // Trailing characters, as in "12a", and values beyond int fall through to the throw, as
        // does blank text.
        if (ec == std::errc() && ptr == last)
            return value;
    }
    throw ConvertError("'" + text + "' is not a valid integer value");
}

std::string IntToStr(int value) { return std::to_string(value); }

std::string DateToStr() { return DateToStr(CalendarDate::Today()); }

std::string DateToStr(const CalendarDate& day)
{
    // A locale object of its own rather than setlocale, so that the rest of
    // the program keeps the global locale it has.
    locale_t locale = newlocale(LC_TIME_MASK, "", nullptr);
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", nullptr);
    std::tm tm{};
    tm.tm_year = day.year - 1900;
    tm.tm_mon = day.month - 1;
    tm.tm_mday = day.day;
    tm.tm_wday = day.DayOfWeek();
    // Counts from 0, so 2 January gives 1.
    tm.tm_yday = int(day.DaysSinceEpoch() - CalendarDate{day.year, 1, 1}.DaysSinceEpoch());
    tm.tm_isdst = -1;
    char text[128];
    // strftime_l returns 0 when the text does not fit, which makes the result empty, as does
    // having no locale.
    const size_t length = locale ? strftime_l(text, sizeof text, "%x", &tm, locale) : 0;
    if (locale)
        freelocale(locale);
    return std::string(text, length);
}
