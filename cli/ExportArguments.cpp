/*
 * Turns the argument strings of a command line into a ParsedArguments that holds either an action
 * with its options or an error message. One reader walks the list once, and the project and option
 * handlers write into the same result. What concerns one option alone (repeated, empty or
 * malformed) is refused as it is read. Rules between options wait until the last argument is in,
 * so the options may come in any order. The first failure ends the walk. Names are taken as text
 * here: no file is opened and no map looked up.
 */
#include "cli/ExportArguments.h"

#include "cli/ExportDates.h"

#include <string_view>

namespace {

/// Walks the arguments, taking the value of an option that has one.
class ArgumentReader {
public:
    explicit ArgumentReader(std::span<const std::string> args) : args_(args) {}

    // Call once per reader: each way out moves parsed_ away.
    ParsedArguments Read()
    {
        bool optionsEnded = false;
        while (next_ < args_.size()) {
            const std::string& arg = args_[next_++];
            bool ok = true;
            // A lone "-" and an empty argument count as project names; TakeProject then refuses
            // the empty one.
            if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
                ok = TakeProject(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "-h" || arg == "--help") {
                // Help is given at once, whatever follows.
                parsed_.ok = true;
                // Finish is skipped, so help needs no project. A mistake before it still wins,
                // because the loop has already returned by then.
                parsed_.arguments.action = ExportAction::Help;
                return std::move(parsed_);
            } else {
                ok = TakeOption(arg);
            }
            if (!ok)
                return std::move(parsed_);
        }
        return Finish();
    }

private:
    bool TakeProject(const std::string& arg)
    {
        ExportArguments& a = parsed_.arguments;
        // An empty string stands for "not given yet", which is why an empty name is refused below:
        // stored, it would let a second project through.
        if (!a.project.empty())
            return Fail("more than one project file: '" + a.project + "' and '" + arg + "'");
        if (arg.empty())
            return Fail("the project file name is empty");
        // With --picture it is the map's name, which may begin with '-'
        // only after "--".
        a.project = arg;
        return true;
    }

    bool TakeOption(const std::string& arg)
    {
        ExportArguments& a = parsed_.arguments;
        // "--name=value" carries its value; "-oDIR" too.
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Split at the first '=', so the value may hold more of them: "--map=a=b" gives
            // "--map" and "a=b". "--map=" carries an empty value and does not reach for the next
            // argument.
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                name = std::string_view(arg).substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        } else if (arg.rfind("-o", 0) == 0 && arg.size() > 2) {
            name = "-o";
            inlineValue = arg.substr(2);
        }
        // Repeating a flag is harmless, unlike repeating an option that is kept as a single value.
        const auto flag = [&](bool& on) {
            if (inlineValue)
                return Fail("option '" + std::string(name) + "' takes no value");
            on = true;
            return true;
        };
        if (name == "--all")
            return flag(a.all);
        if (name == "--const")
            return flag(a.constData);
        if (name == "--hw")
            return flag(a.hardware);
        if (name == "--bin")
            return flag(a.binary);
        if (name == "--lz77")
            return flag(a.lz77);
        if (name == "--tmx")
            return flag(a.tmx);
        if (name == "--4bpp")
            return flag(a.fourBpp);
        if (name == "--merge-half-turns")
            return flag(a.mergeHalfTurns);
        if (name == "--list") {
            // A throwaway target: --list is stored as an action, but goes through flag to refuse
            // "--list=x" like the others.
            bool list = false;
            if (!flag(list))
                return false;
            a.action = ExportAction::List;
            return true;
        }

        // Tested before a value is fetched, so that an unknown option at the end of the line is
        // reported as unknown and not as lacking a value. A new option with a value needs an entry
        // here, a branch below and, unless it names a directory, its words in ValueWord.
        const bool known = name == "-o" || name == "--output" || name == "--map" || name == "--tiles" ||
                           name == "--date" || name == "--picture" || name == "--tile-size" || name == "--rom";
        if (!known)
            return Fail("unknown option '" + arg + "'");
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (next_ < args_.size()) {
            // Taken whatever it looks like: "--map --all" asks for a map named "--all".
            value = args_[next_++];
        } else {
            return Fail("option '" + std::string(name) + "' needs " + ValueWord(name));
        }

        if (name == "--rom") {
            if (!a.rom.empty())
                return Fail("option '--rom' given twice");
            if (value.empty())
                return Fail("option '--rom' needs a file name, not an empty one");
            a.rom = value;
        } else if (name == "--picture") {
            if (!a.picture.empty())
                return Fail("option '--picture' given twice");
            if (value.empty())
                return Fail("option '--picture' needs a picture file, not an empty name");
            a.picture = value;
        } else if (name == "--tile-size") {
            // Zero means not given. A size that parses is at least 8, so the mark can't be
            // mistaken.
            if (a.tileWidth != 0)
                return Fail("option '--tile-size' given twice");
            if (!ParseTileSize(value, a.tileWidth, a.tileHeight))
                return Fail("--tile-size '" + value + "' is no tile size WxH in pixels from 8 up, such as 8x8 or 16x16");
        } else if (name == "--map") {
            // Maps and tile sets may be repeated; they are kept in the order given, and Finish
            // limits their number where an action takes one.
            a.maps.push_back(value);
        } else if (name == "--tiles") {
            a.tileSets.push_back(value);
        } else if (name == "--date") {
            if (a.date)
                return Fail("option '--date' given twice");
            a.date = ParseIsoDay(value);
            if (!a.date)
                return Fail("--date '" + value + "' is not a day written YYYY-MM-DD");
        } else {
            // -o and --output share this branch, so one of each also counts as twice.
            if (outputGiven_)
                return Fail("option '" + std::string(name) + "' given twice");
            if (value.empty())
                return Fail("option '" + std::string(name) + "' needs a directory, not an empty one");
            outputGiven_ = true;
            a.outputDir = value;
        }
        return true;
    }

    // Completes the sentence "option '--map' needs ...". The last line serves -o and --output.
    static std::string ValueWord(std::string_view name)
    {
        if (name == "--map")
            return "a map name";
        if (name == "--tiles")
            return "a tile set name";
        if (name == "--date")
            return "a day written YYYY-MM-DD";
        if (name == "--rom")
            return "a file name";
        if (name == "--picture")
            return "a picture file";
        if (name == "--tile-size")
            return "a tile size WxH";
        return "a directory";
    }

    // "WxH": two whole numbers of at most four digits from 8 up, parted by
    // an x.
    static bool ParseTileSize(const std::string& value, int& width, int& height)
    {
        // In "16x8x8" the second text is "8x8", which fails at its x.
        const size_t x = value.find_first_of("xX");
        if (x == std::string::npos)
            return false;
        // Four digits keep the sum at 9999 or less, far from overflow. "16" runs 0, 1, 16. The
        // output is written even when the text is refused, so it counts only on true.
        const auto number = [](std::string_view text, int& out) {
            if (text.empty() || text.size() > 4)
                return false;
            out = 0;
            for (const char c : text) {
                if (c < '0' || c > '9')
                    return false;
                out = out * 10 + (c - '0');
            }
            return out >= 8;
        };
        return number(std::string_view(value).substr(0, x), width) &&
               number(std::string_view(value).substr(x + 1), height);
    }

    // The order of the branches decides which rule applies and which message is given: picture,
    // list, TMX, ROM, then the hardware and plain exports.
    ParsedArguments Finish()
    {
        ExportArguments& a = parsed_.arguments;
        if (a.mergeHalfTurns && a.picture.empty())
            return Failed("--merge-half-turns goes with --picture");
        // Either option alone enters here, so that the missing partner can be named.
        if (!a.picture.empty() || a.tileWidth != 0) {
            if (a.picture.empty())
                return Failed("--tile-size goes with --picture");
            if (a.tileWidth == 0)
                return Failed("--picture needs --tile-size WxH");
            // Must come before the action is set to Picture below, which would hide an earlier
            // --list.
            if (a.action == ExportAction::List || a.all || !a.maps.empty() || !a.tileSets.empty())
                return Failed("--picture takes neither --map, --tiles, --all nor --list");
            if (a.tmx)
                return Failed("--tmx takes --map, --tiles, -o and the project file only");
            if (!a.rom.empty())
                return Failed("--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names");
            if (!a.hardware && (a.binary || a.lz77 || a.fourBpp))
                return Failed(std::string(a.binary ? "--bin" : a.lz77 ? "--lz77" : "--4bpp") +
                              " belongs to the hardware export: add --hw");
            if (a.project.empty())
                return Failed("no name given for the map of the picture");
            a.action = ExportAction::Picture;
            parsed_.ok = true;
            return std::move(parsed_);
        }
        if (a.project.empty())
            return Failed("no project file given");
        if (a.action == ExportAction::List) {
            if (outputGiven_ || a.all || a.constData || a.date || a.tmx || !a.maps.empty() || !a.tileSets.empty() ||
                a.hardware || a.binary || a.lz77 || a.fourBpp || !a.rom.empty())
                return Failed("--list takes no other option than the project file");
        } else if (a.tmx) {
            if (a.all || a.constData || a.date || a.hardware || a.binary || a.lz77 || a.fourBpp || !a.rom.empty())
                return Failed("--tmx takes --map, --tiles, -o and the project file only");
            if (a.maps.empty())
                return Failed("nothing to export: --tmx needs --map NAME");
            if (a.tileSets.size() > 1)
                return Failed("--tmx takes one --tiles, the tile set the maps show");
        } else if (!a.rom.empty()) {
            // --4bpp is left out because a ROM accepts it without --hw; this branch therefore has
            // to stand before the one that demands --hw.
            if (a.hardware || a.binary || a.lz77 || a.all || a.constData || a.date || outputGiven_)
                return Failed("--rom takes only --map NAME, --tiles NAME and --4bpp: the ROM goes to the file it names");
            if (a.maps.size() != 1)
                return Failed("--rom takes one --map: the map the ROM shows");
            if (a.tileSets.size() > 1)
                return Failed("--rom takes one --tiles: the tile set the map is shown with");
        } else if (!a.hardware && (a.binary || a.lz77 || a.fourBpp)) {
            return Failed(std::string(a.binary ? "--bin" : a.lz77 ? "--lz77" : "--4bpp") +
                          " belongs to the hardware export: add --hw");
        } else if (a.hardware && a.tileSets.size() > 1) {
            return Failed("--hw takes one --tiles: the tile set the maps are exported with");
        } else if (a.hardware && !a.all && a.maps.empty()) {
            // Tile sets alone are not enough with --hw, though they are for the plain export
            // below.
            return Failed("nothing to export: give --map NAME or --all with --hw");
        } else if (!a.all && a.maps.empty() && a.tileSets.empty()) {
            return Failed("nothing to export: give --map NAME, --tiles NAME or --all");
        }
        parsed_.ok = true;
        return std::move(parsed_);
    }

    // Always false, so that a handler can record the error and leave in one statement.
    bool Fail(std::string error)
    {
        parsed_.error = std::move(error);
        return false;
    }

    ParsedArguments Failed(std::string error)
    {
        Fail(std::move(error));
        return std::move(parsed_);
    }

    // Not owned: the caller's strings must outlive the reader.
    std::span<const std::string> args_;
    // The next unread argument. TakeOption advances it too, so "--map town" uses up two.
    size_t next_ = 0;
    bool outputGiven_ = false;
    ParsedArguments parsed_;
};

} // namespace

ParsedArguments ParseExportArguments(std::span<const std::string> args) { return ArgumentReader(args).Read(); }
