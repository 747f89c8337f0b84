#include "files/TextChars.h"

#include <QChar>
#include <gtest/gtest.h>

// The table the build makes from Qt's character data gives, for every code
// point, what Qt itself says: the export checks and the editor agree.
TEST(TextChars, HiddenCharactersAreWhatQtDoesNotPrintAndTheMarks)
{
    const auto mark = [](char32_t c) {
        return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
               c == 0x061C || c == 0x2028 || c == 0x2029;
    };
    int differences = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool expected = c < 0x20 || (c >= 0x7F && c < 0xA0) || mark(c) || (c >= 0x80 && !QChar::isPrint(c));
        if (IsHiddenCharacter(c) != expected && ++differences <= 10)
            ADD_FAILURE() << "U+" << std::hex << uint32_t(c);
    }
    EXPECT_EQ(differences, 0);
    for (const char32_t c : {char32_t(' '), char32_t('~'), char32_t(0xE9), char32_t(0x1F600), char32_t(0x4E2D)})
        EXPECT_FALSE(IsHiddenCharacter(c)) << std::hex << uint32_t(c);
    for (const char32_t c : {char32_t(0x7F), char32_t(0x85), char32_t(0x202E), char32_t(0xFFFF), char32_t(0xE0001),
                             char32_t(0x10FFFF), char32_t(0x0378)})
        EXPECT_TRUE(IsHiddenCharacter(c)) << std::hex << uint32_t(c);
}
