/*
 * Checks that maps and their tile sets survive the trip to TMX, TSX and PNG and back, and that the
 * importer reads or refuses what other programs may write. The export tests build cells and a
 * mirrored tile set in memory, then either write the files and import them again or search the
 * generated text for exact fragments. The import tests go the other way: small string builders
 * assemble a TMX document around one BMP in a temporary folder, and the result or its error
 * message is compared. A separate test reads an encoded PNG with two decoders, so that a mistake
 * shared by writer and reader would still show.
 */
#include "files/PngReader.h"
#include "files/PngWriter.h"
#include "files/ReadFiles.h"
#include "files/TmxFile.h"
#include "support/BmpFixture.h"
#include "support/Palette.h"
#include "support/TmxFixture.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends and arbitrary bytes as given, which matters because a PNG is written
// through here too. The stream is a temporary, so the file is flushed and closed when the
// statement ends and can be read at once.
void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The sizes are compared first because ImageBytes() is taken from a alone; with unequal sizes
// memcmp could run past the image of b.
bool SameImage(const ImageList& a, int i, const ImageList& b, int j)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.Pixels(i), b.Pixels(j), a.ImageBytes()) == 0;
}

} // namespace

// tw and th are the pixel size of a tile, distinct is the number of different tiles, and width and
// height count map cells. The name becomes part of the test's name.
struct RoundTripCase {
    const char* name;
    int tw, th, distinct, width, height;
};

class TmxRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(TmxRoundTrip, ExportThenImportGivesTheSameCellsAndTileImages)
{
    const RoundTripCase& c = GetParam();
    QTemporaryDir dir;
    const auto set = MirroredTileSet(c.tw, c.th, c.distinct);
    ASSERT_EQ(set->Images.Count(), c.distinct);
    const std::vector<MapCell> cells = EveryFlipAndCode(c.width, c.height, c.distinct);
    // The name expected back has a space where the file stem has an underscore, so a reader that
    // merely returned the stem would fail.
    const fs::path tmx = WriteTmxExport(dir.path().toStdString(), "level_one", cells, c.width, c.height, *set);

    const TmxImportResult back = ImportTmx(tmx.string());
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.mapName, "level one");
    EXPECT_EQ(back.tileSet->Name, "forest tiles");
    ASSERT_EQ(back.width, c.width);
    ASSERT_EQ(back.height, c.height);
    EXPECT_EQ(back.cells, cells);
    // The padding of the picture's last row folds into tile 0.
    const ImageList& images = back.tileSet->Images;
    // Asserted rather than expected, because the loop below indexes the imported images up to
    // distinct. Padding that became tiles of its own would make this count too high.
    ASSERT_EQ(images.Count(), c.distinct);
    EXPECT_EQ(back.tileSet->TileCount, c.distinct);
    for (int k = 0; k < c.distinct; ++k)
        EXPECT_TRUE(SameImage(images, k, set->Images, k)) << "tile " << k;
    EXPECT_EQ(back.tileSet->Palette, set->Palette);
}

// The cases vary one thing at a time: the smallest map, a tile count just at and just past 16,
// tiles that are not square, and a map of 64 cells a side, the greatest width the importer takes.
// GoogleTest wants the generated names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tmx, TmxRoundTrip,
                         testing::Values(RoundTripCase{"OneTileOneCell", 8, 8, 1, 1, 1},
                                         RoundTripCase{"EveryFlipAndCode", 8, 8, 5, 4, 8},
                                         RoundTripCase{"FullRowOfSixteen", 8, 8, 16, 16, 4},
                                         RoundTripCase{"PaddedLastRow", 8, 8, 17, 17, 2},
                                         RoundTripCase{"WideTiles", 16, 8, 3, 8, 4},
                                         RoundTripCase{"TallTiles", 8, 32, 20, 64, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TmxExport, GlobalIdsCarryTheFlipsInBits31And30AndCodesGoToTheCollisionLayer)
{
    const auto set = MirroredTileSet(8, 8, 3);
    // The four cells cover no flip, each flip alone and both together. Two of them also carry a
    // collision code, so that both layers hold empty and filled places.
    std::vector<MapCell> cells(4);
    cells[0].TileIndex = 0;
    cells[1].TileIndex = 2;
    cells[1].SetXFlip(true);
    cells[2].TileIndex = 1;
    cells[2].SetYFlip(true);
    cells[2].SetCollisionCode(CollisionCode(0x1F));
    cells[3].TileIndex = 2;
    cells[3].SetXFlip(true);
    cells[3].SetYFlip(true);
    cells[3].SetCollisionCode(CollisionCode(0x05));
    const TmxExportFiles files =
        BuildTmxExport({"m", cells, 2, 2, set->Name, &set->Images, &set->Palette}, "m.tsx", "m.png");
    // A global id is the tile index plus 1, with the flips added on top. Cell 1 is tile 2 mirrored
    // left to right: 3 + 2^31 = 2147483651. Cell 2 is tile 1 upside down: 2 + 2^30 = 1073741826.
    // Cell 3 has both bits: 3 + 2^31 + 2^30 = 3221225475.
    EXPECT_NE(files.tmx.find("<data encoding=\"csv\">\n1,2147483651,\n1073741826,3221225475\n</data>"),
              std::string::npos)
        << files.tmx;
    // Collision tile set after the 3 tiles: code c is global id 4 + c.
    EXPECT_NE(files.tmx.find("<tileset firstgid=\"4\" name=\"collision\""), std::string::npos);
    // Code 0x1F is 31 and gives 4 + 31 = 35; code 0x05 gives 9. A cell without a code is written
    // as 0, which in TMX means no tile, and not as 4.
    EXPECT_NE(files.tmx.find("<data encoding=\"csv\">\n0,0,\n35,9\n</data>"), std::string::npos) << files.tmx;
    EXPECT_NE(files.tsx.find("tilecount=\"3\" columns=\"3\""), std::string::npos) << files.tsx;
    // Three tiles of 8 pixels side by side make the picture 24 wide and 8 high.
    EXPECT_NE(files.tsx.find("<image source=\"m.png\" width=\"24\" height=\"8\"/>"), std::string::npos);
}

TEST(TmxExport, NamesAreEscapedAndACellPastTheTileSetIsRefused)
{
    const auto set = MirroredTileSet(8, 8, 2);
    // The name mixes the characters XML reserves with two bytes it cannot carry at all: the
    // control character 0x01, which XML 1.0 forbids even as a reference, and 0xFF, which occurs in
    // no UTF-8 text.
    set->Name = "a<b>&\"c\"\x01\xff";
    std::vector<MapCell> cells(1);
    const TmxExportFiles files =
        BuildTmxExport({"x\ny", cells, 1, 1, set->Name, &set->Images, &set->Palette}, "m.tsx", "m.png");
    // Each of the two bad bytes turns into one U+FFFD, whose UTF-8 form is EF BF BD, so the
    // replacement appears twice.
    EXPECT_NE(files.tsx.find("name=\"a&lt;b&gt;&amp;&quot;c&quot;\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos)
        << files.tsx;
    // The line break has to be a character reference: an XML parser turns a raw line break inside
    // an attribute into a space, and the name would come back changed.
    EXPECT_NE(files.tmx.find("value=\"x&#10;y\""), std::string::npos);

    // With two tiles the valid indices are 0 and 1, so 2 is the first one past the end.
    cells[0].TileIndex = 2;
    try {
        BuildTmxExport({"m", cells, 1, 1, set->Name, &set->Images, &set->Palette}, "m.tsx", "m.png");
        FAIL() << "a cell past the tile set was exported";
    } catch (const std::invalid_argument& e) {
        // The message quotes the name with its original bytes; escaping and repair belong to the
        // XML output alone.
        EXPECT_STREQ(e.what(), "The map 'm' cell (0, 0) shows tile 2, but the tile set 'a<b>&\"c\"\x01\xff' has 2 tiles.");
    }
}

// A name that is no UTF-8 is repaired the way Qt's decoder, which shows the
// name in the editor, repairs it: one U+FFFD for each byte that starts no
// whole character, the bytes after it read again.
TEST(TmxExport, NamesThatAreNoUtf8AreRepairedAsQtDecodesThem)
{
    const auto set = MirroredTileSet(8, 8, 2);
    std::vector<MapCell> cells(1);
    // The samples cover characters cut short, stray continuation bytes, overlong forms (C0 AF, E0
    // 80 80), a surrogate (ED A0 80) and a value above U+10FFFF (F4 90 80 80). Two are whole
    // characters that must pass unchanged, and EF BF BE is the noncharacter U+FFFE, properly
    // encoded.
    for (const char* name : {"\xE2\x82", "\xE2\x82\xACz", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\x80\xBFx", "\xF0\x9F\x98\x80", "a\xF0\x9F\x98", "\xEF\xBF\xBE", "\xE0\x80\x80"}) {
        set->Name = name;
        const TmxExportFiles files =
            BuildTmxExport({"m", cells, 1, 1, set->Name, &set->Images, &set->Palette}, "m.tsx", "m.png");
        // The expected text is computed by Qt at run time, by decoding and encoding again, so the
        // test holds the exporter to the Qt it is built with. No sample contains a character that
        // needs escaping, so the result can be searched for as it stands.
        const std::string repaired = QString::fromUtf8(name).toUtf8().toStdString();
        EXPECT_NE(files.tsx.find("name=\"" + repaired + "\""), std::string::npos) << files.tsx;
    }
}

TEST(TmxExport, TheFilesBesideTheMapTakeItsNameAndNeverItsPlace)
{
    // The extensions of the three exported kinds are replaced whatever their case, and a bare
    // trailing dot is filled in. A foreign extension such as .xml is kept as the user's choice.
    // Were /a/level.png kept as the map's path, the picture would be written over the map.
    const std::pair<std::string, std::string> cases[] = {
        {"/a/level", "/a/level.tmx"},      {"/a/level.tmx", "/a/level.tmx"}, {"/a/level.TSX", "/a/level.tmx"},
        {"/a/level.png", "/a/level.tmx"},  {"/a/level.", "/a/level.tmx"},    {"/a/lev.el.xml", "/a/lev.el.xml"},
    };
    for (const auto& [chosen, map] : cases) {
        EXPECT_EQ(TmxMapPath(chosen), map) << chosen;
        EXPECT_NE(TmxTileSetPath(map), map);
        EXPECT_NE(TmxPicturePath(map), map);
    }
    // Only the last extension is exchanged, so the dot inside lev.el stays.
    EXPECT_EQ(TmxTileSetPath("/a/lev.el.xml"), "/a/lev.el.tsx");
    EXPECT_EQ(TmxPicturePath("/a/level.tmx"), "/a/level.png");
}

TEST(PngWriter, IndexedPictureReadsBackThroughThePngIntakeAndQt)
{
    // 37 is odd, so i * 37 modulo 256 does not repeat within the 120 pixels. Each pixel has an
    // index of its own, and a shifted or swapped row cannot go unnoticed.
    std::vector<uint8_t> pixels(24 * 5);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37);
    const std::string png = EncodeIndexedPng(pixels, 24, 5, TestPalette());
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "p.png";
    WriteText(file, png);
    Bitmap back;
    const PictureReadResult read = ReadPng(file.string(), back);
    ASSERT_TRUE(read.ok) << read.message;
    ASSERT_EQ(back.Width(), 24);
    ASSERT_EQ(back.Height(), 5);
    // Rows are compared one at a time through ScanLine, 24 bytes each, so the test does not depend
    // on how the bitmap lays its rows out in memory.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::memcmp(back.ScanLine(y), &pixels[size_t(y) * 24], 24), 0);
    EXPECT_EQ(back.Palette(), TestPalette());
    // Another decoder reads the same indices and colours.
    const QImage other = QImage::fromData(QByteArray::fromStdString(png), "PNG");
    // pixelIndex is meaningful only for an indexed image, so the format is asserted before it is
    // used.
    ASSERT_EQ(other.format(), QImage::Format_Indexed8);
    EXPECT_EQ(other.pixelIndex(23, 4), pixels[4 * 24 + 23]);
    // Pixel (5, 1) is number 24 + 5 = 29 in the row by row order, which holds index 29 * 37 modulo
    // 256 = 49.
    EXPECT_EQ(other.pixel(5, 1), TestPalette()[pixels[29]].ToRgb());
}

// --- Reading TMX: every layer format, paths, refusals -----------------------

namespace {

/// A 2 x 1 map of 8 x 8 tiles whose embedded tile set is a BMP of three
/// distinct tiles, the third the second mirrored.
class TmxImportFixture : public testing::Test {
protected:
    // Sets folder_ before anything is written, since Import and the path checks build on it. The
    // picture is made afresh for each test, so a test may move it.
    void SetUp() override
    {
        folder_ = dir_.path().toStdString();
        BmpSpec bmp;
        bmp.width = 24;
        bmp.height = 8;
        bmp.pixels.resize(24 * 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Tile 0 is one flat colour. Tile 1 has a differing left column, and tile 2 writes
                // the same values at 7 - x, which puts that column on the right. Tile 1 therefore
                // changes when mirrored left to right but looks the same upside down.
                bmp.pixels[size_t(y * 24 + x)] = 1;
                bmp.pixels[size_t(y * 24 + 8 + x)] = uint8_t(x == 0 ? 5 : 2);
                bmp.pixels[size_t(y * 24 + 16 + (7 - x))] = uint8_t(x == 0 ? 5 : 2);
            }
        WriteFile((folder_ / "tiles.bmp").string(), MakeBmp(bmp));
    }

    // The attributes argument replaces orientation and size as a whole, so a refusal case can
    // change them or add infinite without another builder.
    static std::string Map(const std::string& tileSets, const std::string& layers,
                           const std::string& attributes = "orientation=\"orthogonal\" width=\"2\" height=\"1\"")
    {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.8\" " + attributes +
               " tilewidth=\"8\" tileheight=\"8\">\n" + tileSets + layers + "</map>\n";
    }
    // The picture stays 24 pixels wide while the column count follows the tile width: 8 gives 3
    // columns, 16 gives 1.
    static std::string EmbeddedSet(const std::string& image = "tiles.bmp", int tileWidth = 8)
    {
        return " <tileset firstgid=\"1\" name=\"bmp tiles\" tilewidth=\"" + std::to_string(tileWidth) +
               "\" tileheight=\"8\" tilecount=\"3\" columns=\"" + std::to_string(24 / tileWidth) +
               "\">\n  <image source=\"" + image + "\" width=\"24\" height=\"8\"/>\n </tileset>\n";
    }
    static std::string CsvLayer(const std::string& data, const std::string& name = "ground")
    {
        return " <layer id=\"1\" name=\"" + name + "\" width=\"2\" height=\"1\">\n  <data encoding=\"csv\">" + data +
               "</data>\n </layer>\n";
    }

    // Writes the text below the test's folder and imports it from there. A file argument such as
    // maps/m.tmx needs its folder to exist already.
    TmxImportResult Import(const std::string& tmx, const std::string& file = "m.tmx")
    {
        WriteText(folder_ / file, tmx);
        return ImportTmx((folder_ / file).string());
    }

    QTemporaryDir dir_;
    fs::path folder_;
};

// TMX stores a layer in base64 as 32-bit little-endian ids. Shifting the bytes out one by one
// gives that order on any machine: 0x80000003 becomes 03 00 00 80.
std::string Base64Layer(const std::vector<uint32_t>& gids, bool zlib)
{
    QByteArray raw;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; ++b)
            raw.append(char((g >> (8 * b)) & 0xFF));
    if (zlib) {
        // compressBound gives the worst-case size for the buffer; compress then overwrites size
        // with the bytes really used, and the resize below drops the unused tail before encoding.
        uLongf size = compressBound(uLong(raw.size()));
        QByteArray packed(qsizetype(size), 0);
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
                 uLong(raw.size()));
        packed.resize(qsizetype(size));
        raw = packed;
    }
    // The base64 text is surrounded by line breaks and spaces, so the reader has to skip white
    // space around it.
    return " <layer id=\"1\" name=\"ground\" width=\"2\" height=\"1\">\n  <data encoding=\"base64\"" +
           std::string(zlib ? " compression=\"zlib\"" : "") + ">\n   " + raw.toBase64().toStdString() +
           "\n  </data>\n </layer>\n";
}

} // namespace

TEST_F(TmxImportFixture, EveryLayerFormatGivesTheSameCellsWithTheFlipsComposed)
{
    // Tile 3 is tile 2 mirrored: the scan keeps tile 2, so a cell showing
    // tile 3 mirrored shows kept tile 1 unmirrored.
    const std::vector<uint32_t> gids = {3 | TmxFlipHorizontal, 2 | TmxFlipVertical};
    // The CSV numbers are the decimal forms of the two ids above, 2^31 + 3 and 2^30 + 2, set among
    // spaces and a line break that the reader must accept.
    const std::string layers[] = {CsvLayer(" 2147483651 ,\n 1073741826 "), Base64Layer(gids, false),
                                  Base64Layer(gids, true)};
    for (const std::string& layer : layers) {
        const TmxImportResult r = Import(Map(EmbeddedSet(), layer));
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.cells.size(), 2u);
        EXPECT_EQ(r.cells[0].TileIndex, 1);
        EXPECT_FALSE(r.cells[0].XFlip());
        EXPECT_FALSE(r.cells[0].YFlip());
        EXPECT_EQ(r.cells[1].TileIndex, 1);
        EXPECT_FALSE(r.cells[1].XFlip());
        EXPECT_TRUE(r.cells[1].YFlip());
        // The picture has three tiles but two are kept, while TilesAcross still gives the width of
        // the picture in tiles.
        EXPECT_EQ(r.tileSet->Images.Count(), 2);
        EXPECT_EQ(r.tileSet->TilesAcross, 3);
        // The document carries no map name here, so the name comes from the file m.tmx.
        EXPECT_EQ(r.mapName, "m");
        EXPECT_EQ(r.tileSet->Name, "bmp tiles");
    }
}

TEST_F(TmxImportFixture, ExternalTileSetsAreResolvedAgainstTheMapAndTheirImagesAgainstTheTileSet)
{
    fs::create_directories(folder_ / "maps");
    fs::create_directories(folder_ / "sets" / "art");
    // The picture is moved away from its first place, so the import succeeds only if art/tiles.bmp
    // is looked up from the folder of the tile set and not from that of the map.
    fs::rename(folder_ / "tiles.bmp", folder_ / "sets" / "art" / "tiles.bmp");
    WriteText(folder_ / "sets" / "forest.tsx",
              "<?xml version=\"1.0\"?>\n<tileset name=\"forest\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"3\" "
              "columns=\"3\">\n <image source=\"art/tiles.bmp\" width=\"24\" height=\"8\"/>\n</tileset>\n");
    const TmxImportResult r =
        Import(Map(" <tileset firstgid=\"1\" source=\"../sets/forest.tsx\"/>\n", CsvLayer("1,2")), "maps/m.tmx");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.tileSet->Name, "forest");

    // A forest.tsx does exist under sets, but the map names it without a folder, so the only place
    // to look is maps. The message must give that full path.
    const TmxImportResult missing =
        Import(Map(" <tileset firstgid=\"1\" source=\"forest.tsx\"/>\n", CsvLayer("1,2")), "maps/m.tmx");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("names the tile set 'forest.tsx', which cannot be read: The tile set 'forest.tsx' "
                                   "is missing: there is no file '" +
                                   (folder_ / "maps" / "forest.tsx").string() + "'."),
              std::string::npos)
        << missing.message;

    WriteText(folder_ / "maps" / "broken.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"x\" tilewidth=\"8\"");
    const TmxImportResult broken =
        Import(Map(" <tileset firstgid=\"1\" source=\"broken.tsx\"/>\n", CsvLayer("1,2")), "maps/m.tmx");
    EXPECT_NE(broken.message.find("The map names the tile set 'broken.tsx', which is not well-formed XML: line 2: "),
              std::string::npos)
        << broken.message;
}

// One input that must be refused; message is a part of the error text, not the whole of it.
struct Refusal {
    const char* name;
    std::string tmx;
    std::string message;
};

TEST_F(TmxImportFixture, RefusedInputsEachSayWhyAndGiveNothing)
{
    const std::string set = EmbeddedSet();
    // Its first id is 4 because the first set takes 1 to 3, so the layer 1,4 shows one tile of
    // each set.
    const std::string second = " <tileset firstgid=\"4\" name=\"other\" tilewidth=\"8\" tileheight=\"8\" "
                               "tilecount=\"3\" columns=\"3\">\n  <image source=\"tiles.bmp\" width=\"24\" "
                               "height=\"8\"/>\n </tileset>\n";
    // One column more than the 64 allowed.
    const std::string big = "orientation=\"orthogonal\" width=\"65\" height=\"1\"";
    // Each document departs from a readable map in one main point, so that the message can be tied
    // to it. In TileOutsideThePicture, id 9 less the first id 1 is tile 8, past the three there
    // are. NotWellFormed cuts a good map after 200 bytes, which leaves its elements unclosed.
    const Refusal cases[] = {
        {"DiagonalFlip", Map(set, CsvLayer("1," + std::to_string(2 | TmxFlipDiagonal))),
         "The cell (1, 0) of the layer 'ground' is flipped diagonally (turned); the GBA mirrors tiles only left to "
         "right and top to bottom."},
        {"SeveralTileSets", Map(set + second, CsvLayer("1,4")),
         "The map uses several tile sets ('bmp tiles' and 'other'); KARO maps show the tiles of one."},
        {"Infinite", Map(set, CsvLayer("1,2"), "orientation=\"orthogonal\" width=\"2\" height=\"1\" infinite=\"1\""),
         "The map is infinite; KARO reads maps of a fixed size (uncheck Infinite in Tiled's map properties)."},
        {"Isometric", Map(set, CsvLayer("1,2"), "orientation=\"isometric\" width=\"2\" height=\"1\""),
         "The map is isometric; KARO reads orthogonal maps."},
        {"Gzip",
         Map(set, " <layer name=\"ground\" width=\"2\" height=\"1\"><data encoding=\"base64\" "
                  "compression=\"gzip\">H4sI</data></layer>\n"),
         "The map keeps the layer 'ground' compressed with gzip; KARO reads CSV, base64 and base64 with zlib "
         "(Tiled: Map > Map Properties > Tile Layer Format)."},
        {"Zstd",
         Map(set, " <layer name=\"ground\" width=\"2\" height=\"1\"><data encoding=\"base64\" "
                  "compression=\"zstd\">KLUv</data></layer>\n"),
         "The map keeps the layer 'ground' compressed with zstd; KARO reads CSV, base64 and base64 with zlib "
         "(Tiled: Map > Map Properties > Tile Layer Format)."},
        {"MissingImage", Map(EmbeddedSet("gone.png"), CsvLayer("1,2")), "The tile set's image 'gone.png' is missing"},
        {"ImageOfAnotherTileSize", Map(EmbeddedSet("tiles.bmp", 16), CsvLayer("1,2")),
         "The tile set 'bmp tiles' has tiles of 16 x 8 pixels; the map's are 8 x 8."},
        {"TooWide", Map(set, CsvLayer("1,2"), big), "The map has width=\"65\"; it takes 1 to 64."},
        {"XmlTileElements", Map(set, " <layer name=\"ground\" width=\"2\" height=\"1\"><data><tile gid=\"1\"/>"
                                     "<tile gid=\"2\"/></data></layer>\n"),
         "The map keeps the layer 'ground' as XML tile elements"},
        {"TileOutsideThePicture", Map(set, CsvLayer("1,9")),
         "The cell (1, 0) of the layer 'ground' shows tile 8 of the tile set 'bmp tiles', whose image has 3 tiles."},
        {"ShortCsv", Map(set, CsvLayer("1")),
         "The map has 1 values in the CSV data of the layer 'ground'; its size asks for 2."},
        {"NotACsvNumber", Map(set, CsvLayer("1,-2")), "The map has '-2' in the CSV data of the layer 'ground'"},
        {"TwoLayers", Map(set, CsvLayer("1,2") + CsvLayer("2,1", "top")),
         "The map has several tile layers ('ground' and 'top'); a KARO map is one layer."},
        {"NoTileSet", Map("", CsvLayer("1,2")), "The map has no tile set with an image."},
        {"TwoDataElements",
         Map(set, " <layer name=\"ground\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data><data "
                  "encoding=\"csv\">2,1</data></layer>\n"),
         "The map has the layer 'ground' with more than one data element."},
        {"NotWellFormed", Map(set, CsvLayer("1,2")).substr(0, 200), "The map is not well-formed XML: line "},
        {"NotAMap", "<?xml version=\"1.0\"?><tileset/>", "The map is no TMX map: its first element is <tileset>."},
        {"Empty", "", "The map is empty."},
    };
    for (const Refusal& c : cases) {
        const TmxImportResult r = Import(c.tmx);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.name << ": " << r.message;
        // rfind with position 0 can match only at the start, so this demands that the message
        // begins with the quoted path of the map file.
        EXPECT_EQ(r.message.rfind("'" + (folder_ / "m.tmx").string() + "': ", 0), 0u) << c.name << ": " << r.message;
        // A refusal must hand back neither a tile set nor cells, even when the fault lies in the
        // layer, after the tile set was described.
        EXPECT_FALSE(r.tileSet) << c.name;
        EXPECT_TRUE(r.cells.empty()) << c.name;
    }
}
