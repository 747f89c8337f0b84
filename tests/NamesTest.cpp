#include "model/Names.h"

#include <gtest/gtest.h>
#include <set>

TEST(FreeName, CountsUpPastTakenNamesAndKeepsTheNumberInsideTheField)
{
    const std::set<std::string> taken = {"forest", "forest 2", "abcdefgh", "abcdef 2", "\xC3\xA9\xC3\xA9"};
    const auto isTaken = [&](std::string_view n) { return taken.contains(std::string(n)); };
    const std::pair<std::string, std::string> cases[] = {
        {"jungle", "jungle"},
        {"forest", "forest 3"},
        {"abcdefghij", "abcdef 3"}, // cut to 8, taken; "abcdef 2" taken too
        {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9 2"}, // fits whole with its number
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const auto& [name, free] : cases)
        EXPECT_EQ(FreeName(name, 8, isTaken), free) << name;
    // A number never splits a character: 8 bytes leave room for one and a
    // half, so one stays.
    const std::set<std::string> all = {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"};
    EXPECT_EQ(FreeName("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8,
                       [&](std::string_view n) { return all.contains(std::string(n)); }),
              "\xC3\xA9\xC3\xA9\xC3\xA9 2");
}
