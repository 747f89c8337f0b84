#include "platform/Convert.h"

#include <QDate>
#include <QLocale>
#include <charconv>

int StrToInt(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin != std::string::npos) {
        const char* first = text.data() + begin;
        const char* last = text.data() + end + 1;
        if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+')
            ++first;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc() && ptr == last)
            return value;
    }
    throw ConvertError("'" + text + "' is not a valid integer value");
}

std::string IntToStr(int value) { return std::to_string(value); }

std::string DateToStr() { return DateToStr(QDate::currentDate()); }

std::string DateToStr(const QDate& day) { return QLocale::system().toString(day, QLocale::ShortFormat).toStdString(); }
