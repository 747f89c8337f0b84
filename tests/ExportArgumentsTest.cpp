// karo-export's command line, its dates and its output, without a process.

#include "cli/ExportArguments.h"
#include "cli/ExportDates.h"
#include "cli/KaroExport.h"
#include "platform/Convert.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls the command-line parser, the date readers and the exporter's entry point directly and
// compares what they return with literal values. An accepted command line is flattened by
// Described into one string, so a single comparison covers the fields it prints; a refused one is
// compared with its exact error text. Joined builds the lists in that string and names the failing
// row in both argument tables. The date tests go from text or seconds to a CalendarDate, and then
// to the strings ExportFramingDates hands out. The last test gives RunKaroExport string streams,
// one of them already broken. No test leaves state behind for another, so their order does not
// matter.
ParsedArguments Parse(const std::vector<std::string>& args) { return ParseExportArguments(args); }

// Brackets keep blanks and empty names visible: {"a b", "-odd"} gives "[a b] [-odd] ", one empty
// name gives "[] ", and an empty list gives nothing at all. That is how a row tells --tiles= from
// no --tiles.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += "[" + arg + "] ";
    return text;
}

/// Every field of a, as "export project=[w.kro] out=[gen] maps=[a][b]
/// tiles=[] all const date=2026-12-21" (unset flags and date left out).
std::string Described(const ExportArguments& a)
{
    // The last branch catches whatever is not one of the three named actions, so an action without
    // a branch of its own here reads as "help" in the expected strings.
    const char* action = a.action == ExportAction::Export    ? "export"
                         : a.action == ExportAction::List    ? "list"
                         : a.action == ExportAction::Picture ? "picture"
                                                             : "help";
    // The action is wrapped in a std::string first because two character pointers cannot be added.
    // No blank stands before "tiles=": Joined ends each name with one, so an empty map list reads
    // "maps=tiles=".
    std::string text = std::string(action) + " project=[" + a.project + "] out=[" + a.outputDir +
                       "] maps=" + Joined(a.maps) + "tiles=" + Joined(a.tileSets);
    // The tile size is printed as numbers and only beside a picture. That is why a row typing
    // 12X9999 expects "12x9999": the case of the letter is lost in parsing.
    if (!a.picture.empty())
        text += "picture=[" + a.picture + "] " + std::to_string(a.tileWidth) + "x" + std::to_string(a.tileHeight) + " ";
    // From here on the words come in the fixed order of these tests, whatever the order on the
    // command line. "--hw --bin --lz77 --all" is therefore expected as "all hw bin lz77 ". A new
    // field needs its place here and in the rows that set it.
    if (a.all)
        text += "all ";
    if (a.constData)
        text += "const ";
    if (a.hardware)
        text += "hw ";
    if (a.binary)
        text += "bin ";
    if (a.lz77)
        text += "lz77 ";
    // An empty name stands for no --rom. The two cannot be confused after a successful parse,
    // since the refusal table expects "--rom=" to be turned down.
    if (!a.rom.empty())
        text += "rom=[" + a.rom + "] ";
    if (a.fourBpp)
        text += "4bpp ";
    if (a.mergeHalfTurns)
        text += "half-turns ";
    // The date comes last and adds no blank after itself, so expected strings end in a blank
    // unless they have a date.
    if (a.date) {
        // A four-digit year takes ten characters and the terminator, which fits in 16 bytes;
        // snprintf would cut off anything longer instead of writing past the end.
        char day[16];
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", a.date->year, a.date->month, a.date->day);
        text += "date=" + std::string(day);
    }
    return text;
}

} // namespace

// Each row: a command line and what it asks for.
TEST(ExportArguments, CommandLinesAreReadIntoWhatTheyAsk)
{
    // The program's own name is not among the arguments. Options are read from left to right, and
    // help stops the reading: "-h --bogus" is accepted although --bogus is unknown, and "--all
    // w.kro --help extra.kro" keeps what came before without complaining of a second project.
    // After "--" a leading dash no longer makes an option, and a lone "-" is a project name.
    // Repeated names stay in the list, so --map x given twice is expected as "[x] [x] ".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--all", "world.kro"}, "export project=[world.kro] out=[] maps=tiles=all "},
        {{"world.kro", "--all"}, "export project=[world.kro] out=[] maps=tiles=all "},
        {{"-o", "gen", "--map", "level1", "--tiles", "forest", "--const", "world.kro"},
         "export project=[world.kro] out=[gen] maps=[level1] tiles=[forest] const "},
        // Values after '=', a joined -o, a value that looks like an option.
        {{"--output=gen/", "--map=a b", "--map", "-odd", "--tiles=", "--date=2026-12-21", "w.kro"},
         "export project=[w.kro] out=[gen/] maps=[a b] [-odd] tiles=[] date=2026-12-21"},
        {{"-ogen", "--all", "--", "--all.kro"}, "export project=[--all.kro] out=[gen] maps=tiles=all "},
        {{"--date", "2024-02-29", "--all", "-"}, "export project=[-] out=[] maps=tiles=all date=2024-02-29"},
        // Repeated flags and names are harmless: a record is exported once.
        {{"--all", "--all", "--const", "--const", "--map", "x", "--map", "x", "w.kro"},
         "export project=[w.kro] out=[] maps=[x] [x] tiles=all const "},
        {{"--list", "w.kro"}, "list project=[w.kro] out=[] maps=tiles="},
        {{"--hw", "--map", "a", "w.kro"}, "export project=[w.kro] out=[] maps=[a] tiles=hw "},
        {{"--hw", "--bin", "--lz77", "--all", "--tiles", "t", "w.kro"},
         "export project=[w.kro] out=[] maps=tiles=[t] all hw bin lz77 "},
        {{"--rom", "a.gba", "--map", "a", "w.kro"}, "export project=[w.kro] out=[] maps=[a] tiles=rom=[a.gba] "},
        {{"--rom=a.gba", "--map", "a", "--tiles", "t", "w.kro"},
         "export project=[w.kro] out=[] maps=[a] tiles=[t] rom=[a.gba] "},
        {{"--hw", "--4bpp", "--map", "a", "w.kro"}, "export project=[w.kro] out=[] maps=[a] tiles=hw 4bpp "},
        {{"--rom", "a.gba", "--map", "a", "--4bpp", "w.kro"},
         "export project=[w.kro] out=[] maps=[a] tiles=rom=[a.gba] 4bpp "},
        {{"--help"}, "help project=[] out=[] maps=tiles="},
        {{"-h", "--bogus"}, "help project=[] out=[] maps=tiles="},
        {{"--all", "w.kro", "--help", "extra.kro"}, "help project=[w.kro] out=[] maps=tiles=all "},
        // A picture: the positional argument names its map.
        {{"--picture", "forest.bmp", "--tile-size", "16x8", "-o", "gen", "--const", "level 1"},
         "picture project=[level 1] out=[gen] maps=tiles=picture=[forest.bmp] 16x8 const "},
        {{"--picture", "a.bmp", "--hw", "--bin", "--tile-size", "8x8", "m"},
         "picture project=[m] out=[] maps=tiles=picture=[a.bmp] 8x8 hw bin "},
        {{"--picture", "a.bmp", "--hw", "--4bpp", "--tile-size", "8x8", "m"},
         "picture project=[m] out=[] maps=tiles=picture=[a.bmp] 8x8 hw 4bpp "},
        {{"--picture", "a.bmp", "--merge-half-turns", "--tile-size", "8x8", "m"},
         "picture project=[m] out=[] maps=tiles=picture=[a.bmp] 8x8 half-turns "},
        {{"--tile-size=12X9999", "--picture=a.bmp", "--date=2026-12-21", "--", "-map"},
         "picture project=[-map] out=[] maps=tiles=picture=[a.bmp] 12x9999 date=2026-12-21"},
    };
    for (const auto& [args, expected] : cases) {
        const ParsedArguments parsed = Parse(args);
        // A refused row ends the test here, because its arguments would have nothing useful to
        // compare; the parser's own reason is printed with the row.
        ASSERT_TRUE(parsed.ok) << Joined(args) << parsed.error;
        EXPECT_EQ(Described(parsed.arguments), expected) << Joined(args);
    }
}

TEST(ExportArguments, FaultyCommandLinesAreRefusedWithTheirReason)
{
    // Rows with several faults also fix which one is reported. Faults met while reading come
    // before those between options: two --picture options are reported as a repeat, not as a
    // missing --tile-size. A missing project file comes before having nothing to export, as the
    // empty command line shows. Among modes that exclude each other, --list speaks before --tmx,
    // --tmx before --rom, and --rom before --picture. The short and long spellings of one option
    // count together, so "-o a --output b" is a repeat, and the message uses the spelling met
    // second.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no project file given"},
        {{"--all"}, "no project file given"},
        {{"w.kro"}, "nothing to export: give --map NAME, --tiles NAME or --all"},
        {{"--const", "-o", "gen", "w.kro"}, "nothing to export: give --map NAME, --tiles NAME or --all"},
        {{"--all", "a.kro", "b.kro"}, "more than one project file: 'a.kro' and 'b.kro'"},
        {{"--all", ""}, "the project file name is empty"},
        {{"--mpa", "x", "w.kro"}, "unknown option '--mpa'"},
        {{"-x", "w.kro"}, "unknown option '-x'"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--all", "w.kro", "--map"}, "option '--map' needs a map name"},
        {{"--all", "w.kro", "--tiles"}, "option '--tiles' needs a tile set name"},
        {{"--all", "w.kro", "-o"}, "option '-o' needs a directory"},
        {{"--all", "w.kro", "--date"}, "option '--date' needs a day written YYYY-MM-DD"},
        {{"--all", "-o", "a", "--output", "b", "w.kro"}, "option '--output' given twice"},
        {{"--all", "--output=", "w.kro"}, "option '--output' needs a directory, not an empty one"},
        {{"--all", "-o", "", "w.kro"}, "option '-o' needs a directory, not an empty one"},
        {{"--all", "--date", "2026-02-30", "w.kro"}, "--date '2026-02-30' is not a day written YYYY-MM-DD"},
        {{"--all", "--date=2026-1-5", "w.kro"}, "--date '2026-1-5' is not a day written YYYY-MM-DD"},
        {{"--all", "--date", "2026-12-21", "--date", "2026-12-21", "w.kro"}, "option '--date' given twice"},
        {{"--all=yes", "w.kro"}, "option '--all' takes no value"},
        {{"--list=1", "w.kro"}, "option '--list' takes no value"},
        {{"--list", "--all", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list", "--const", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list", "-o", "gen", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list", "--map", "a", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list", "--tiles", "a", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list", "--date", "2026-12-21", "w.kro"}, "--list takes no other option than the project file"},
        {{"--list"}, "no project file given"},
        {{"--picture", "a.bmp", "m"}, "--picture needs --tile-size WxH"},
        {{"--tile-size", "8x8", "m"}, "--tile-size goes with --picture"},
        {{"--merge-half-turns", "--all", "w.kro"}, "--merge-half-turns goes with --picture"},
        {{"--picture", "a.bmp", "--tile-size", "8x8"}, "no name given for the map of the picture"},
        {{"--picture", "a.bmp", "--tile-size", "8x8", "--4bpp", "m"}, "--4bpp belongs to the hardware export: add --hw"},
        {{"--picture", "a.bmp", "--tile-size", "8x8", "--all", "m"},
         "--picture takes neither --map, --tiles, --all nor --list"},
        {{"--picture", "a.bmp", "--tile-size", "8x8", "--map", "x", "m"},
         "--picture takes neither --map, --tiles, --all nor --list"},
        {{"--picture", "a.bmp", "--picture", "b.bmp", "m"}, "option '--picture' given twice"},
        {{"--picture=", "m"}, "option '--picture' needs a picture file, not an empty name"},
        {{"--picture", "a.bmp", "m", "--tile-size"}, "option '--tile-size' needs a tile size WxH"},
        {{"--picture", "a.bmp", "--tile-size", "8x8", "--tile-size", "8x8", "m"}, "option '--tile-size' given twice"},
        {{"--picture", "a.bmp", "--tile-size", "8x8", "--bin", "m"}, "--bin belongs to the hardware export: add --hw"},
        {{"--list", "--hw", "w.kro"}, "--list takes no other option than the project file"},
        {{"--bin", "--all", "w.kro"}, "--bin belongs to the hardware export: add --hw"},
        {{"--lz77", "--all", "w.kro"}, "--lz77 belongs to the hardware export: add --hw"},
        {{"--4bpp", "--all", "w.kro"}, "--4bpp belongs to the hardware export: add --hw"},
        {{"--list", "--4bpp", "w.kro"}, "--list takes no other option than the project file"},
        {{"--hw", "--all", "--tiles", "a", "--tiles", "b", "w.kro"},
         "--hw takes one --tiles: the tile set the maps are exported with"},
        {{"--hw", "--tiles", "a", "w.kro"}, "nothing to export: give --map NAME or --all with --hw"},
        {{"--hw=1", "--all", "w.kro"}, "option '--hw' takes no value"},
        {{"--rom", "a.gba", "--rom", "b.gba", "--map", "a", "w.kro"}, "option '--rom' given twice"},
        {{"--rom=", "--map", "a", "w.kro"}, "option '--rom' needs a file name, not an empty one"},
        {{"--map", "a", "w.kro", "--rom"}, "option '--rom' needs a file name"},
        {{"--rom", "a.gba", "w.kro"}, "--rom takes one --map: the map the ROM shows"},
        {{"--rom", "a.gba", "--map", "a", "--map", "b", "w.kro"}, "--rom takes one --map: the map the ROM shows"},
        {{"--rom", "a.gba", "--map", "a", "--tiles", "t", "--tiles", "u", "w.kro"},
         "--rom takes one --tiles: the tile set the map is shown with"},
        {{"--rom", "a.gba", "--map", "a", "--hw", "w.kro"},
         "--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names"},
        {{"--rom", "a.gba", "--all", "w.kro"},
         "--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names"},
        {{"-o", "gen", "--rom", "a.gba", "--map", "a", "w.kro"},
         "--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names"},
        {{"--list", "--rom", "a.gba", "w.kro"}, "--list takes no other option than the project file"},
        {{"--picture", "p.bmp", "--tile-size", "8x8", "--rom", "a.gba", "level"},
         "--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names"},
        {{"--list", "--tmx", "w.kro"}, "--list takes no other option than the project file"},
        {{"--tmx", "w.kro"}, "nothing to export: --tmx needs --map NAME"},
        {{"--tmx", "--tiles", "t", "w.kro"}, "nothing to export: --tmx needs --map NAME"},
        {{"--tmx", "--all", "w.kro"}, "--tmx takes --map, --tiles, -o and the project file only"},
        {{"--tmx", "--const", "--map", "m", "w.kro"}, "--tmx takes --map, --tiles, -o and the project file only"},
        {{"--tmx", "--date", "2026-12-21", "--map", "m", "w.kro"},
         "--tmx takes --map, --tiles, -o and the project file only"},
        {{"--tmx", "--map", "m", "--tiles", "a", "--tiles", "b", "w.kro"},
         "--tmx takes one --tiles, the tile set the maps show"},
        {{"--tmx=1", "--map", "m", "w.kro"}, "option '--tmx' takes no value"},
        {{"--tmx", "--hw", "--map", "m", "w.kro"}, "--tmx takes --map, --tiles, -o and the project file only"},
        {{"--tmx", "--picture", "a.bmp", "--tile-size", "8x8", "m"},
         "--tmx takes --map, --tiles, -o and the project file only"},
        {{"--tmx", "--rom", "a.gba", "--map", "m", "w.kro"},
         "--tmx takes --map, --tiles, -o and the project file only"},
    };
    for (const auto& [args, error] : cases) {
        const ParsedArguments parsed = Parse(args);
        // Neither check stops the loop, so one run reports all rows whose outcome or wording has
        // changed.
        EXPECT_FALSE(parsed.ok) << Joined(args);
        EXPECT_EQ(parsed.error, error) << Joined(args);
    }
    // Tile sizes: both sides whole numbers of pixels from 8 up.
    for (const char* size : {"7x8", "8x7", "8", "8x", "x8", "8x8x8", "-8x8", "8x 8", "16x08000", "0x0", "a8x8"}) {
        // The rest of this command line is complete, so the size alone can cause the refusal.
        // "-8x8" arrives as a separate argument and must still be taken as the value of
        // --tile-size, not as an unknown option.
        const ParsedArguments parsed = Parse({"--picture", "a.bmp", "--tile-size", size, "m"});
        EXPECT_FALSE(parsed.ok) << size;
        // The message quotes the size exactly as typed, blanks and signs included.
        EXPECT_EQ(parsed.error, "--tile-size '" + std::string(size) +
                                    "' is no tile size WxH in pixels from 8 up, such as 8x8 or 16x16")
            << size;
    }
}

TEST(ExportDates, IsoDaysAreTakenOnlyWhenWrittenInFullAndReal)
{
    // The rows hold the first and last day of the accepted years, 1 to 9999, and a leap day that
    // exists because 2024 is divisible by four.
    const std::pair<const char*, CalendarDate> taken[] = {
        {"2026-12-21", {2026, 12, 21}}, {"0001-01-01", {1, 1, 1}},    {"9999-12-31", {9999, 12, 31}},
        {"2024-02-29", {2024, 2, 29}},  {"1970-01-01", {1970, 1, 1}},
    };
    // The optional is compared with the day directly: an empty one equals no day, so a wrongly
    // refused text fails the check without being dereferenced.
    for (const auto& [text, day] : taken)
        EXPECT_EQ(ParseIsoDay(text), day) << text;
    // Some of these have the right shape but no such day, like 2023-02-29. Others break the shape
    // in ways a loose number reader would miss: "+026-12-21" and "2026-12-2 " both have ten
    // characters with the dashes in place, so checking length and dashes is not enough.
    for (const char* text :
         {"2023-02-29", "2026-13-01", "2026-00-10", "2026-12-00", "2026-12-32", "0000-01-01", "2026-1-05", "26-12-21",
          "2026/12/21", "2026-12-21x", " 2026-12-21", "+026-12-21", "2026-12-2 ", "20261221", ""})
        EXPECT_EQ(ParseIsoDay(text), std::nullopt) << "'" << text << "'";
}

TEST(ExportDates, SourceDateEpochGivesItsDayInUtc)
{
    // A day is 86400 seconds and the remainder is dropped: 1797811200 / 86400 is exactly 20808
    // days after 1970-01-01, which is 2026-12-21, and one second less still belongs to the 20th.
    // Leading zeros are allowed and do not mean octal. The last row is far beyond 32 bits, so the
    // count needs a wider type.
    const std::pair<const char*, CalendarDate> taken[] = {
        {"0", {1970, 1, 1}},
        {"86399", {1970, 1, 1}},
        {"86400", {1970, 1, 2}},
        {"0000086400", {1970, 1, 2}},
        {"951782400", {2000, 2, 29}},
        {"1797811199", {2026, 12, 20}},
        {"1797811200", {2026, 12, 21}},
        {"2147472000", {2038, 1, 19}},
        {"253402300799", {9999, 12, 31}},
    };
    for (const auto& [value, day] : taken)
        EXPECT_EQ(DayOfSourceDateEpoch(value), day) << value;
    // The whole value must be digits: "1.5", "1e9" and "12ab" begin with a number, and a reader
    // stopping at the first other character would accept them. An empty value is no day, not
    // 1970-01-01. 253402300800 is the first second of year 10000, and the last value overflows
    // even 64 bits, which must give no day instead of a wrapped one.
    for (const char* value :
         {"", "-1", "+1", " 1", "1 ", "1.5", "1e9", "0x10", "12ab", "253402300800", "99999999999999999999999999999999"})
        EXPECT_EQ(DayOfSourceDateEpoch(value), std::nullopt) << "'" << value << "'";
}

// A fixed day is written the way the editor writes today, and the build
// date stays the program's own.
TEST(ExportDates, FixedDayIsWrittenInTheEditorsShortDateFormat)
{
    // The current date is read on both sides of the call under test, since midnight may pass in
    // between; the result then has to match one of the two.
    const std::string before = DateToStr();
    const std::string today = DateToStr(CalendarDate::Today());
    const std::string after = DateToStr();
    EXPECT_TRUE(today == before || today == after) << today << " / " << before;

    const FramingDates current = CurrentFramingDates();
    // Without a fixed day the created date follows the clock.
    const FramingDates unfixed = ExportFramingDates(std::nullopt);
    EXPECT_TRUE(unfixed.created == before || unfixed.created == after) << unfixed.created;
    EXPECT_EQ(unfixed.built, current.built);

    const FramingDates fixed = ExportFramingDates(CalendarDate{2026, 12, 21});
    EXPECT_EQ(fixed.created, DateToStr(CalendarDate{2026, 12, 21}));
    // Both sides of the check above go through DateToStr, so it would also hold if that function
    // ignored its argument. A neighbouring day giving a different text rules this out.
    EXPECT_NE(fixed.created, DateToStr(CalendarDate{2026, 12, 22}));
    // Fixing the day must change only the created date; the built one has to equal what the
    // program reports without it.
    EXPECT_EQ(fixed.built, current.built);
}

// The list or the help lost on the way out is no success.
TEST(KaroExportRun, StandardOutputThatFailsIsAnError)
{
    std::ostringstream out, err;
    // The stream is broken before the run, so nothing written to it arrives. A standard stream
    // does not throw by default, so the failure shows only if the code checks the stream's state
    // after writing.
    out.setstate(std::ios::badbit);
    // Help needs no project file, so the output stream is the one thing that can go wrong here.
    const std::vector<std::string> args{"--help"};
    EXPECT_EQ(RunKaroExport(args, {}, out, err), ExportFailed);
    // The error stream is separate and still works. Comparing its whole text also shows that the
    // message is written once and nothing else with it.
    EXPECT_EQ(err.str(), "karo-export: cannot write to standard output\n");
}
