/*
 * Pins the text and integer conversions with a table of accepted spellings, a list of refused ones
 * whose exception text must match exactly, and plain decimal output.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

TEST(StrToInt, AcceptsDecimalWithSignAndBlanks)
{
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"64", 64}, {"-8", -8}, {"+12", 12}, {" 99 ", 99}, {"007", 7}, {"2147483647", 2147483647},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(StrToInt, RefusesOtherTextWithAClearMessage)
{
    for (const char* text : {"", " ", "ab", "12a", "1 2", "--1", "+-1", "0x10", "2147483648", "1.5"}) {
        try {
            StrToInt(text);
            // Reached only when nothing was thrown; the failure is non-fatal, so the remaining
            // texts are still tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(IntToStr, IsPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-42), "-42");
}
