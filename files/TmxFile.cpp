/*
 * Turns a map and its tile set into the text of a TMX map, the text of a TSX tile set and the
 * bytes of a PNG, all in memory. BuildTmxExport first checks the source and works out two lists of
 * global ids, tiles and collision codes, then writes the map from them, and last the tile set and
 * its picture, which share one grid. The path functions derive the names of the three files from
 * the one the user chose.
 */
#include "files/TmxFile.h"

#include "files/PngWriter.h"
#include "files/TextChars.h"
#include "model/CollisionCode.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

std::string Num(long long v) { return std::to_string(v); }

std::string CellName(int x, int y)
{
    std::string name = "(";
    name += Num(x);
    name += ", ";
    name += Num(y);
    name += ")";
    return name;
}

/// text with each byte that starts no UTF-8 sequence, or starts one that is
/// cut short, overlong, a surrogate or past U+10FFFF, replaced by U+FFFD;
/// the bytes after such a lead are looked at again on their own.
std::string ValidUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = DecodeUtf8(text, i).second;
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

/// Text for an XML attribute value: the markup characters and line ends as
/// character references; bytes that are no UTF-8, and control characters,
/// which XML cannot hold, as U+FFFD.
std::string XmlText(const std::string& text)
{
    std::string out;
    for (const char ch : ValidUtf8(text)) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // The cast matters: bytes of multi-byte UTF-8 characters are 0x80 or more, and where
            // char is signed they would compare as negative and be replaced as controls.
            if (uint8_t(ch) < 0x20)
                out += "\xEF\xBF\xBD";
            else
                out += ch;
        }
    }
    return out;
}

// Ids are separated by commas with a line break after each full row, and the last id gets no
// comma. With width 3 and six ids the break follows the third. width must not be 0, as it is a
// divisor.
void AppendCsv(std::string& out, const std::vector<uint32_t>& gids, int width)
{
    for (size_t i = 0; i < gids.size(); ++i) {
        out += std::to_string(gids[i]);
        if (i + 1 < gids.size())
            out += (i + 1) % size_t(width) == 0 ? ",\n" : ",";
    }
    out += "\n";
}

// name goes into the attribute without escaping, so it must hold no markup characters; both calls
// pass fixed names.
void AppendLayer(std::string& out, int id, const char* name, const std::vector<uint32_t>& gids, int width, int height)
{
    out += " <layer id=\"" + Num(id) + "\" name=\"" + name + "\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
           "\">\n  <data encoding=\"csv\">\n";
    AppendCsv(out, gids, width);
    out += "</data>\n </layer>\n";
}

} // namespace

std::string TmxMapPath(const std::string& chosen)
{
    fs::path path(chosen);
    std::string ext = path.extension().string();
    // Only the copy used for the comparison is lowered, so "A.TSX" becomes "A.tmx" while "A.TMX"
    // stays as typed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (ext.empty() || ext == "." || ext == ".tsx" || ext == ".png")
        path.replace_extension(".tmx");
    return path.string();
}

// Only the last extension is replaced: "a.b.tmx" gives "a.b.tsx".
std::string TmxTileSetPath(const std::string& tmxPath) { return fs::path(tmxPath).replace_extension("tsx").string(); }

std::string TmxPicturePath(const std::string& tmxPath) { return fs::path(tmxPath).replace_extension("png").string(); }

TmxExportFiles BuildTmxExport(const TmxExportSource& source, const std::string& tsxName, const std::string& pngName)
{
    // images and palette are both dereferenced in this function, so the caller must set them.
    const ImageList& images = *source.images;
    const int count = images.Count();
    // An empty tile set has to stop here, because the column count below would be 0 and is divided
    // by.
    if (count == 0)
        throw std::invalid_argument("The tile set '" + source.tileSetName + "' has no tiles to export.");
    // The signs are tested first, since a negative side cast to size_t would become a huge number.
    if (source.width <= 0 || source.height <= 0 ||
        source.cells.size() != size_t(source.width) * size_t(source.height))
        throw std::invalid_argument("The map '" + source.mapName + "' has no cells to export.");
    const int tw = images.Width();
    const int th = images.Height();

    std::vector<uint32_t> tiles(source.cells.size());
    std::vector<uint32_t> codes(source.cells.size());
    // Global ids 1 to count belong to the picture's tiles, so the collision tiles start right
    // after: with 20 tiles they take 21 to 52.
    const uint32_t collisionFirst = uint32_t(count) + 1;
    for (size_t i = 0; i < source.cells.size(); ++i) {
        const MapCell& cell = source.cells[i];
        if (cell.TileIndex < 0 || cell.TileIndex >= count)
            throw std::invalid_argument("The map '" + source.mapName + "' cell " +
                                        CellName(int(i % size_t(source.width)), int(i / size_t(source.width))) +
                                        " shows tile " + Num(cell.TileIndex) + ", but the tile set '" +
                                        source.tileSetName + "' has " + Num(count) + " tiles.");
        // Ids start at 1 because 0 means an empty cell. Tile 4 flipped in x becomes 5 with bit 31
        // set, 0x80000005.
        tiles[i] = uint32_t(cell.TileIndex + 1) | (cell.XFlip() ? TmxFlipHorizontal : 0) |
                   (cell.YFlip() ? TmxFlipVertical : 0);
        const uint8_t code = cell.CollisionCode().Raw();
        // With 20 tiles code 3 becomes 24; code 0 leaves the cell empty rather than naming the
        // first collision tile.
        codes[i] = code ? collisionFirst + code : 0;
    }

    TmxExportFiles files;
    std::string& tmx = files.tmx;
    // nextlayerid must stay above the ids given to the layers below, 1 and 2.
    tmx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
          Num(source.width) + "\" height=\"" + Num(source.height) + "\" tilewidth=\"" + Num(tw) +
          "\" tileheight=\"" + Num(th) + "\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"1\">\n";
    tmx += " <properties>\n  <property name=\"name\" value=\"" + XmlText(source.mapName) + "\"/>\n </properties>\n";
    tmx += " <tileset firstgid=\"1\" source=\"" + XmlText(tsxName) + "\"/>\n";
    tmx += " <tileset firstgid=\"" + Num(collisionFirst) + "\" name=\"" + TmxCollisionName + "\" tilewidth=\"" +
           Num(tw) + "\" tileheight=\"" + Num(th) + "\" tilecount=\"32\" columns=\"0\">\n";
    tmx += "  <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n";
    for (int c = 0; c < 32; ++c) {
        const CollisionCode code{uint8_t(c)};
        tmx += "  <tile id=\"" + Num(c) + "\">\n   <properties>\n    <property name=\"left\" type=\"int\" value=\"" +
               Num(code.Left()) + "\"/>\n    <property name=\"right\" type=\"int\" value=\"" + Num(code.Right()) +
               "\"/>\n    <property name=\"up\" type=\"bool\" value=\"" + (code.Up() ? "true" : "false") +
               "\"/>\n   </properties>\n  </tile>\n";
    }
    tmx += " </tileset>\n";
    AppendLayer(tmx, 1, "tiles", tiles, source.width, source.height);
    AppendLayer(tmx, 2, TmxCollisionName, codes, source.width, source.height);
    tmx += "</map>\n";

    const int columns = std::min(count, TmxTileColumns);
    // Rounds up to whole rows: 20 tiles make 16 columns and 2 rows, 32 positions of which the last
    // 12 are filler. Five tiles make a single row of 5.
    const int rows = (count + columns - 1) / columns;
    const int pw = columns * tw;
    const int ph = rows * th;
    // tilecount is the real number of tiles, without the filler positions.
    files.tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"" +
                XmlText(source.tileSetName) + "\" tilewidth=\"" + Num(tw) + "\" tileheight=\"" + Num(th) +
                "\" tilecount=\"" + Num(count) + "\" columns=\"" + Num(columns) + "\">\n <image source=\"" +
                XmlText(pngName) + "\" width=\"" + Num(pw) + "\" height=\"" + Num(ph) + "\"/>\n</tileset>\n";

    // Positions past the last tile repeat tile 0, so that cutting the
    // picture again folds them into it.
    std::vector<uint8_t> pixels(size_t(pw) * size_t(ph));
    for (int k = 0; k < columns * rows; ++k) {
        const uint8_t* tile = images.Pixels(k < count ? k : 0);
        // Top left pixel of position k: with 16 columns, k = 17 lies in column 1 of row 1, at (tw,
        // th). The tile is then copied row by row, as a picture row is pw bytes long but a tile
        // row only tw.
        const size_t x0 = size_t(k % columns) * size_t(tw);
        const size_t y0 = size_t(k / columns) * size_t(th);
        for (int y = 0; y < th; ++y)
            std::memcpy(&pixels[(y0 + size_t(y)) * size_t(pw) + x0], tile + size_t(y) * size_t(tw), size_t(tw));
    }
    files.png = EncodeIndexedPng(pixels, pw, ph, *source.palette);
    return files;
}

