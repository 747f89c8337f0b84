#pragma once

#include "platform/CalendarDate.h"

#include <stdexcept>
#include <string>

/// Raised when text that should be a whole number is not one.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decimal text to a 32-bit integer. Leading and trailing blanks and a sign
/// are accepted; anything else raises ConvertError with a message such as
/// "'ab' is not a valid integer value".
int StrToInt(const std::string& text);
std::string IntToStr(int value);
/// Today's date in the user's short date format.
std::string DateToStr();
/// day in the user's short date format: the C library's date format (%x) of
/// the locale LC_ALL, LC_TIME or LANG names, or of the "C" locale when that
/// one is not installed.
std::string DateToStr(const CalendarDate& day);
