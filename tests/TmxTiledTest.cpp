/*
 * Runs the real Tiled program against the exporter and the importer, so that the two are not just
 * checked against each other. In one direction an exported map is converted to JSON by Tiled, and
 * its ids, flips and collision codes are compared with the cells it was made from. In the other, a
 * JSON map is built by hand, Tiled writes it as TMX once with CSV and once with zlib data, and the
 * imported cells are compared with a table. Each run works in its own temporary folder, and a
 * failed run stops the test before its output is read.
 */
#include "files/TmxFile.h"
#include "support/BmpFixture.h"
#include "support/TmxFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

// The general-purpose tile map editor (Debian package tiled) converts our
// TMX files to its JSON format and writes TMX from a JSON map, headless:
// what it reads from our files and what we read from its files is checked.

namespace fs = std::filesystem;

namespace {

/// Runs tiled with args in folder, its settings kept in the folder too so
/// that the run leaves nothing in the home directory; its output on failure.
std::string RunTiled(const QStringList& args, const QString& folder)
{
    QProcess tiled;
    // The inherited environment is kept as the base, so that things like library paths still hold,
    // and only the entries below are overridden.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program run on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", folder);
    environment.insert("XDG_CONFIG_HOME", folder + "/.config");
    environment.insert("XDG_CACHE_HOME", folder + "/.cache");
    environment.insert("XDG_DATA_HOME", folder + "/.local");
    environment.insert("XDG_RUNTIME_DIR", folder);
    environment.insert("TMPDIR", folder);
    tiled.setProcessEnvironment(environment);
    tiled.setWorkingDirectory(folder);
    // Error output is merged into the standard output, so the single readAll below also picks up
    // what Tiled complains about.
    tiled.setProcessChannelMode(QProcess::MergedChannels);
    tiled.start(KARO_TILED, args);
    // A program that cannot be started is reported apart from one that fails, which tells a wrong
    // KARO_TILED path from a rejected file.
    if (!tiled.waitForStarted(10000))
        return "tiled (" KARO_TILED ") did not start";
    const bool finished = tiled.waitForFinished(60000);
    const std::string output = tiled.readAll().toStdString();
    // The exit code means something only after a normal exit, so a timeout and a crash are ruled
    // out first.
    if (!finished || tiled.exitStatus() != QProcess::NormalExit || tiled.exitCode() != 0)
        return "tiled failed: " + output;
    // An empty string stands for success, which lets callers compare with "" and have the
    // program's output printed when the comparison fails.
    return {};
}

// A file that is missing or holds no valid JSON gives an empty object, so the caller's
// expectations fail instead of the program crashing.
QJsonObject ReadJson(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

} // namespace

TEST(TmxTiled, OurMapReadsInTiledWithEveryFlipCollisionCodeAndTile)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const auto set = MirroredTileSet(8, 8, 5);
    const std::vector<MapCell> cells = EveryFlipAndCode(4, 8, 5);
    WriteTmxExport(folder, "level_one", cells, 4, 8, *set);

    // Embedding puts the contents of the TSX file into the JSON; otherwise the entry would hold
    // little more than a reference, and the tile count and image could not be checked.
    ASSERT_EQ(RunTiled({"--embed-tilesets", "--export-map", "json", "level_one.tmx", "level_one.json"}, dir.path()),
              "");
    const QJsonObject map = ReadJson(folder / "level_one.json");
    EXPECT_EQ(map["orientation"].toString(), "orthogonal");
    EXPECT_EQ(map["width"].toInt(), 4);
    EXPECT_EQ(map["height"].toInt(), 8);
    EXPECT_EQ(map["tilewidth"].toInt(), 8);

    const QJsonArray tileSets = map["tilesets"].toArray();
    ASSERT_EQ(tileSets.size(), 2);
    const QJsonObject tiles = tileSets[0].toObject();
    EXPECT_EQ(tiles["firstgid"].toInt(), 1);
    EXPECT_EQ(tiles["tilecount"].toInt(), 5);
    EXPECT_EQ(tiles["columns"].toInt(), 5);
    EXPECT_EQ(tiles["image"].toString(), "level_one.png");
    // Five tiles of 8 pixels in one row.
    EXPECT_EQ(tiles["imagewidth"].toInt(), 40);
    EXPECT_EQ(tileSets[1].toObject()["name"].toString(), "collision");
    // The five tiles take the ids 1 to 5, so the collision set begins at 6.
    EXPECT_EQ(tileSets[1].toObject()["firstgid"].toInt(), 6);

    const QJsonArray layers = map["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    const QJsonArray data = layers[0].toObject()["data"].toArray();
    const QJsonArray codes = layers[1].toObject()["data"].toArray();
    EXPECT_EQ(layers[1].toObject()["name"].toString(), "collision");
    ASSERT_EQ(data.size(), 32);
    ASSERT_EQ(codes.size(), 32);
    for (qsizetype i = 0; i < 32; ++i) {
        // toInteger is needed because an id with the horizontal flip, bit 31, does not fit the int
        // that toInt returns.
        const uint32_t gid = uint32_t(data[i].toInteger());
        const MapCell& cell = cells[size_t(i)];
        EXPECT_EQ(gid & TmxIdMask, uint32_t(cell.TileIndex + 1)) << i;
        EXPECT_EQ((gid & TmxFlipHorizontal) != 0, cell.XFlip()) << i;
        EXPECT_EQ((gid & TmxFlipVertical) != 0, cell.YFlip()) << i;
        EXPECT_EQ(gid & TmxFlipDiagonal, 0u) << i;
        const uint8_t code = cell.CollisionCode().Raw();
        // Code c is written as 6 + c, so 0x1F would be 37, and code 0 as an empty cell.
        EXPECT_EQ(codes[i].toInteger(), code ? 6 + code : 0) << i;
    }
}

TEST(TmxTiled, AMapTiledWritesAsTmxImportsToTheExpectedCells)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    // Tiles: 0 plain, 1 lopsided, 2 tile 1 mirrored top to bottom.
    BmpSpec bmp;
    bmp.width = 24;
    bmp.height = 8;
    bmp.pixels.resize(24 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bmp.pixels[size_t(y * 24 + x)] = 3;
            // The top row is 9, the rest of the left column 7 and everything else 1. This looks
            // different in each of its four orientations, so exactly one combination of flips can
            // match it.
            bmp.pixels[size_t(y * 24 + 8 + x)] = uint8_t(y == 0 ? 9 : x == 0 ? 7 : 1);
            // The same values written to row 7 - y, which makes tile 2 the upside-down copy of
            // tile 1.
            bmp.pixels[size_t((7 - y) * 24 + 16 + x)] = uint8_t(y == 0 ? 9 : x == 0 ? 7 : 1);
        }
    WriteFile((folder / "art.bmp").string(), MakeBmp(bmp));
    const uint32_t h = TmxFlipHorizontal, v = TmxFlipVertical;
    // The ids try tile 1 and its copy with various flips. Id 3 with v turns the copy upside down
    // again and so shows tile 1 unflipped, id 3 with h and v leaves just the horizontal flip, and
    // 0 is an empty cell.
    const uint32_t gids[] = {1, 2, 2 | h, 2 | v, 3, 3 | v, 3 | h | v, 0};
    QJsonArray array;
    QByteArray raw;
    for (uint32_t g : gids) {
        // The cast to a signed 64-bit number keeps ids with bit 31 set positive in the JSON.
        array.append(qint64(g));
        for (int b = 0; b < 4; ++b)
            raw.append(char((g >> (8 * b)) & 0xFF));
    }
    // The buffer is sized for the worst case, and compress puts the real length into packedSize,
    // to which the array is cut below.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), 0);
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.constData()),
             uLong(raw.size()));
    packed.resize(qsizetype(packedSize));

    // The layer as a plain array, which tiled writes as CSV, and as base64
    // of zlib data, which it keeps.
    for (const bool zlib : {false, true}) {
        QJsonObject layer{{"type", "tilelayer"}, {"id", 1}, {"name", "ground"}, {"width", 4}, {"height", 2},
                          {"x", 0}, {"y", 0}, {"opacity", 1}, {"visible", true}};
        if (zlib) {
            // These two keys tell Tiled that data is a string to decode and not an array of ids.
            layer["encoding"] = "base64";
            layer["compression"] = "zlib";
            layer["data"] = QString::fromLatin1(packed.toBase64());
        } else {
            layer["data"] = array;
        }
        const QJsonObject map{
            {"type", "map"}, {"version", "1.8"}, {"orientation", "orthogonal"}, {"renderorder", "right-down"},
            {"width", 4}, {"height", 2}, {"tilewidth", 8}, {"tileheight", 8}, {"infinite", false},
            {"nextlayerid", 2}, {"nextobjectid", 1},
            {"tilesets", QJsonArray{QJsonObject{{"firstgid", 1}, {"name", "art"}, {"image", "art.bmp"},
                                                {"imagewidth", 24}, {"imageheight", 8}, {"tilewidth", 8},
                                                {"tileheight", 8}, {"tilecount", 3}, {"columns", 3},
                                                {"margin", 0}, {"spacing", 0}}}},
            {"layers", QJsonArray{layer}},
        };
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Tiled opens it.
        std::ofstream(folder / "tiled.json", std::ios::binary) << QJsonDocument(map).toJson().toStdString();
        ASSERT_EQ(RunTiled({"--export-map", "tiled.json", "from_tiled.tmx"}, dir.path()), "");
        const std::string written = [&] {
            std::ifstream in(folder / "from_tiled.tmx", std::ios::binary);
            return std::string{std::istreambuf_iterator<char>(in), {}};
        }();
        // Confirms that Tiled really chose the intended layer format; otherwise both passes might
        // import the same format and one reader path would go untested.
        EXPECT_NE(written.find(zlib ? "<data encoding=\"base64\" compression=\"zlib\">" : "<data encoding=\"csv\">"),
                  std::string::npos)
            << written;

        const TmxImportResult back = ImportTmx((folder / "from_tiled.tmx").string());
        ASSERT_TRUE(back.ok) << back.message;
        ASSERT_EQ(back.width, 4);
        ASSERT_EQ(back.height, 2);
        // Tile 2 is kept tile 1 turned upside down: its flips compose with the
        // cell's. The empty cell is tile 0.
        struct Expected {
            int tile;
            bool x, y;
        } const expected[] = {{0, false, false}, {1, false, false}, {1, true, false}, {1, false, true},
                              {1, false, true},  {1, false, false}, {1, true, false}, {0, false, false}};
        // The picture's three tiles shrink to two, the plain one and the lopsided one, so no
        // expected index exceeds 1.
        ASSERT_EQ(back.tileSet->Images.Count(), 2);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(back.cells[i].TileIndex, expected[i].tile) << i;
            EXPECT_EQ(back.cells[i].XFlip(), expected[i].x) << i;
            EXPECT_EQ(back.cells[i].YFlip(), expected[i].y) << i;
        }
    }
}
