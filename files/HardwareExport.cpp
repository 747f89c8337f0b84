/*
 * Turns a map into the text and data of its export: a header of macros, plus either one C source
 * with four arrays or four binary files. The arrays are first laid out as little-endian bytes and,
 * if asked, compressed, so both forms are written from the same bytes. The header text grows
 * through the whole run: macros, then the extern declarations while the source is built, then the
 * closing guard. Everything stays in memory; FilesToSave turns the finished list into entries for
 * saving.
 */
#include "files/HardwareExport.h"

#include "files/CIdentifier.h"
#include "files/ExportFraming.h"
#include "files/ExportText.h"
#include "files/LittleEndian.h"
#include "files/Lz77.h"

#include <filesystem>
#include <span>

namespace {

constexpr size_t ValuesPerLine = 16;

/// One array of the export: its name's last part, C type and bytes as the
/// console reads them (little-endian).
struct Array {
    // Goes as it is into array and binary file names, and upper-cased into the macro names.
    const char* part;
    const char* type;
    // 2 or 1; the declared array length is the byte count divided by this.
    size_t elementBytes;
    std::string bytes;
};

std::string LittleEndian(std::span<const uint16_t> values)
{
    // Sized up front, two bytes a value: 0x1234 is stored as 34 12 whatever the byte order of the
    // machine running the editor.
    std::string out(values.size() * 2, '\0');
    for (size_t i = 0; i < values.size(); ++i)
        PutLe16(reinterpret_cast<uint8_t*>(out.data()) + 2 * i, values[i]);
    return out;
}

// The string serves as a byte container; building it from the range keeps zero bytes.
std::string Bytes(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Compressed(const std::string& bytes)
{
    const std::vector<uint8_t> packed =
        Lz77Compress({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return Bytes(packed);
}

// The values of an array as C text, 16 to a line.
void AppendValues(std::string& out, const std::string& bytes, size_t elementBytes)
{
    const size_t count = bytes.size() / elementBytes;
    // "0x1234," takes 7 characters and "0x12," takes 5.
    const size_t chars = elementBytes == 2 ? 7 : 5;
    const size_t start = out.size();
    // Room for the most the loop can write, two characters for each line start: 17 values need 2
    // lines, and 17 / 16 + 1 is 2. A multiple of 16 gets one line start too many, which the last
    // resize cuts off.
    out.resize(start + count * chars + (count / ValuesPerLine + 1) * 2);
    char* p = out.data() + start;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < count; ++i) {
        if (i % ValuesPerLine == 0) {
            *p++ = '\n';
            *p++ = '\t';
        }
        // Puts the two bytes back together low byte first, so 34 12 prints as 0x1234.
        p = elementBytes == 2 ? PutHex4(p, uint16_t(b[2 * i] | b[2 * i + 1] << 8)) : PutHex2(p, b[i]);
        *p++ = ',';
    }
    out.resize(size_t(p - out.data()));
}

std::string Define(const std::string& id, const std::string& what, const std::string& value, const char* comment)
{
    std::string line = "#define " + id + "_" + what + " " + value;
    // Comments line up at column 40; a longer definition still gets one space before its comment.
    if (comment)
        line += std::string(line.size() < 40 ? 40 - line.size() : 1, ' ') + "/* " + comment + " */";
    return line + "\n";
}

std::string Hex4(uint16_t v)
{
    std::string s;
    AppendHex4(s, v);
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

} // namespace

std::vector<HardwareExportFile> BuildHardwareExport(const HardwareMap& map, const std::string& identifier,
                                                    const std::string& headerPathChosen,
                                                    const HardwareExportOptions& options)
{
    // The prefix of every macro and array name; it keeps its case, so "Level 1" gives
    // Level_1_WIDTH.
    const std::string id = CIdentifier(identifier);
    std::filesystem::path header(headerPathChosen);
    // Source and binary files take their names from this path's stem: "out/level.c" gives
    // out/level.h with out/level.c, or out/level_tiles.bin and its siblings.
    header.replace_extension(".h");
    const std::string headerPath = header.string();
    const std::filesystem::path dir = header.parent_path();
    const std::string stem = header.stem().string();
    auto beside = [&](const std::string& file) { return (dir / file).string(); };

    // plainSizes below is matched to this list by index, so the order must not change between the
    // two loops.
    std::vector<Array> arrays = {
        {"palette", "unsigned short", 2, LittleEndian(map.palette)},
        {"tiles", "unsigned char", 1, Bytes(map.tiles)},
        {"map", "unsigned short", 2, LittleEndian(map.entries)},
        {"collision", "unsigned char", 1, Bytes(map.collision)},
    };
    std::vector<size_t> plainSizes;
    for (Array& a : arrays) {
        // Taken before compression, since the _SIZE macros give the decompressed length.
        plainSizes.push_back(a.bytes.size());
        if (options.lz77) {
            a.bytes = Compressed(a.bytes);
            // Packed data is a byte stream, whatever the values were: left at two bytes an
            // element, an odd length would lose its last byte in the C text.
            a.type = "unsigned char";
            a.elementBytes = 1;
        }
    }

    // Built in steps: g++ 12 warns falsely about "_" + a string.
    std::string guard = "_";
    // The guard name comes without its extension, so level.h gives _LEVEL_H.
    guard += ExportGuardName(headerPath);
    guard += "_H";
    std::string h = "/* " + id +
                    ": a map for the GBA's text background, made by KARO.\n"
                    " * The tiles (" + std::to_string(map.bitsPerPixel) +
                    " bits per pixel) go to charblock 0, the map to screenblock\n"
                    " * " + id + "_MAP_SCREENBLOCK on; the background control register takes\n"
                    " * " + id + "_BG_CONTROL | (" + id + "_MAP_SCREENBLOCK << 8). */\n";
    h += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    h += Define(id, "WIDTH", std::to_string(map.widthEntries), "in screen entries");
    h += Define(id, "HEIGHT", std::to_string(map.heightEntries), "in screen entries");
    h += Define(id, "STREAMED", map.streamed ? "1" : "0",
                map.streamed ? "entries row by row, to stream into the background" : "entries in screenblock order");
    h += Define(id, "BG_WIDTH", std::to_string(map.backgroundWidth), "the background, in entries");
    h += Define(id, "BG_HEIGHT", std::to_string(map.backgroundHeight), nullptr);
    h += Define(id, "BG_SIZE", std::to_string(map.sizeCode), "control register bits 14-15");
    h += Define(id, "BG_CONTROL", Hex4(map.controlBits),
                map.bitsPerPixel == 8 ? "size and 8-bit colour bits" : "size bits; bit 7 clear: 16 colours");
    h += Define(id, "SCREENBLOCKS", std::to_string(map.screenblocks), nullptr);
    h += Define(id, "MAP_SCREENBLOCK", std::to_string(map.MapScreenblock()), "the first one after the tiles");
    h += Define(id, "TILE_COUNT", std::to_string(map.tileCount),
                map.bitsPerPixel == 8 ? "8 x 8 tiles, 64 bytes each" : "8 x 8 tiles, 32 bytes each");
    h += Define(id, "BPP", std::to_string(map.bitsPerPixel),
                map.bitsPerPixel == 8 ? nullptr : "the bank in screen-entry bits 12-15, 16 banks in the palette");
    h += Define(id, "CELLS_WIDTH", std::to_string(map.cellsWidth), "map cells: one collision byte each");
    h += Define(id, "CELLS_HEIGHT", std::to_string(map.cellsHeight), nullptr);
    h += Define(id, "LZ77", options.lz77 ? "1" : "0", options.lz77 ? "BIOS LZ77 (type 0x10), VRAM-safe" : nullptr);
    for (size_t i = 0; i < arrays.size(); ++i) {
        const std::string part = Upper(arrays[i].part);
        h += Define(id, part + "_SIZE", std::to_string(plainSizes[i]), "bytes, decompressed");
        // Binary files are padded to whole words, so 5 bytes count as 8; this must agree with the
        // padding added when the files are made below.
        const size_t stored = options.form == HardwareForm::Binary ? (arrays[i].bytes.size() + 3) / 4 * 4
                                                                   : arrays[i].bytes.size();
        // Plain C arrays are stored at their decompressed size and need no second macro. A
        // compressed binary file gets only _BIN_SIZE, which is its packed size with padding.
        if (options.lz77 || options.form == HardwareForm::Binary)
            h += Define(id, part + (options.form == HardwareForm::Binary ? "_BIN_SIZE" : "_LZ77_SIZE"),
                        std::to_string(stored), "bytes as stored");
    }
    h += "\n";

    std::vector<HardwareExportFile> files;
    if (options.form == HardwareForm::CArrays) {
        const std::string sourcePath = beside(stem + ".c");
        std::string c = "/* " + id + ": a map for the GBA's text background, made by KARO. */\n";
        c += "#include \"" + header.filename().string() + "\"\n";
        size_t reserve = c.size();
        // Six characters a byte cover the longest case, 5 for a single-byte value plus its share
        // of the line starts; 200 allows for the declaration.
        for (const Array& a : arrays)
            reserve += a.bytes.size() * 6 + 200;
        c.reserve(reserve);
        for (const Array& a : arrays) {
            const std::string declaration = "const " + std::string(a.type) + " " + id + "_" + a.part + "[" +
                                            std::to_string(a.bytes.size() / a.elementBytes) +
                                            "] __attribute__((aligned(4)))";
            // Header and source use the same declaration text, so type, length and alignment
            // cannot drift apart.
            h += "extern " + declaration + ";\n";
            c += "\n" + declaration + " = {";
            AppendValues(c, a.bytes, a.elementBytes);
            c += "\n};\n";
        }
        files.push_back({sourcePath, SaveMode::Text, std::move(c)});
    } else {
        // Padded to whole words, so that files linked one after another
        // each start 4-byte aligned.
        for (const Array& a : arrays)
            files.push_back({beside(stem + "_" + a.part + ".bin"), SaveMode::Binary,
                             a.bytes + std::string((4 - a.bytes.size() % 4) % 4, '\0')});
    }
    // Closed only now, because the C form adds its extern declarations inside the guard.
    h += "\n#endif /* " + guard + " */\n";
    // The header is finished last but goes first in the list, ahead of the source or the binary
    // files.
    files.insert(files.begin(), {headerPath, SaveMode::Text, std::move(h)});
    return files;
}

std::vector<FileToSave> FilesToSave(const std::vector<HardwareExportFile>& files)
{
    std::vector<FileToSave> out;
    // One entry for each file in the same order, so the header stays first.
    out.reserve(files.size());
    for (const HardwareExportFile& f : files)
        out.push_back(WholeFile(f.path, f.mode, f.bytes));
    return out;
}
