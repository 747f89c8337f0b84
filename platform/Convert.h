#pragma once

#include <QDate>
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
/// Today's date in the system's short date format.
std::string DateToStr();
/// day in the system's short date format.
std::string DateToStr(const QDate& day);
