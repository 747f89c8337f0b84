#include "files/HardwareMap.h"

#include "files/TileExport.h"

#include <bitset>
#include <cstring>
#include <stdexcept>

namespace {

constexpr uint16_t EntryXFlip = 0x0400;
constexpr uint16_t EntryYFlip = 0x0800;
constexpr int RegularMax = 64;

/// An 8 x 8 tile as eight rows of eight bytes, one 64-bit word a row in
/// memory order: mirroring left to right reverses each word's bytes,
/// upside down reverses the words.
struct Tile8 {
    uint64_t rows[8];
    bool operator==(const Tile8& other) const { return std::memcmp(rows, other.rows, sizeof rows) == 0; }
};

Tile8 Flipped(const Tile8& t, bool x, bool y)
{
    Tile8 out;
    for (int r = 0; r < 8; ++r) {
        const uint64_t row = t.rows[y ? 7 - r : r];
        out.rows[r] = x ? __builtin_bswap64(row) : row;
    }
    return out;
}

constexpr uint64_t LowNibbles = 0x0F0F0F0F0F0F0F0Full;
constexpr uint64_t ByteTops = 0x8080808080808080ull;

/// The palette row (index / 16) of a tile's pixels that are not colour 0
/// of a row, 0 when all are; second gets another row its pixels use, or
/// stays -1. Eight pixels at a time.
int PartBank(const Tile8& t, int& second)
{
    int row = -1;
    for (const uint64_t word : t.rows) {
        // 0x80 in each byte whose low nibble is not 0 (at most 15 + 0x7F:
        // no carry into the next byte).
        const uint64_t coloured = ((word & LowNibbles) + 0x7F7F7F7F7F7F7F7Full) & ByteTops;
        if (coloured == 0)
            continue;
        const uint64_t high = (word >> 4) & LowNibbles;
        if (row < 0)
            row = int(high >> (__builtin_ctzll(coloured) & ~7) & 15);
        const uint64_t other = (high ^ uint64_t(row) * 0x0101010101010101ull) & ((coloured >> 7) * 0xFF);
        if (other != 0) {
            second = int(high >> (__builtin_ctzll(other) & ~7) & 15);
            return row;
        }
    }
    return row < 0 ? 0 : row;
}

/// Notes the rows k >= 1 whose entry 16 x k the tile's pixels use, and the
/// first image that uses each.
void MarkColourZero(const Tile8& t, int image, HardwareTileScan& scan)
{
    uint32_t rows = 0;
    for (const uint64_t word : t.rows) {
        // The high nibble of each byte whose low nibble is 0, else 0.
        const uint64_t lowZero = ~((word & LowNibbles) + 0x7F7F7F7F7F7F7F7Full) & ByteTops;
        const uint64_t high = (word >> 4) & LowNibbles & ((lowZero >> 7) * 0xFF);
        if (high == 0)
            continue;
        for (int b = 0; b < 64; b += 8)
            rows |= 1u << (high >> b & 15);
    }
    uint32_t fresh = rows & ~1u & ~uint32_t(scan.colourZeroRows);
    scan.colourZeroRows = uint16_t(scan.colourZeroRows | fresh);
    for (; fresh != 0; fresh &= fresh - 1)
        scan.colourZeroImage[__builtin_ctz(fresh)] = image;
}

/// Bit n set when the nibble tile holds nibble n.
uint16_t NibblesUsed(const Tile8& t)
{
    uint16_t used = 0;
    for (const uint64_t word : t.rows)
        for (int b = 0; b < 8; ++b)
            used = uint16_t(used | 1u << (word >> (8 * b) & 15));
    return used;
}

bool Before(const Tile8& a, const Tile8& b)
{
    for (int r = 0; r < 8; ++r)
        if (a.rows[r] != b.rows[r])
            return a.rows[r] < b.rows[r];
    return false;
}

/// The one of t's four mirrorings that comes first in word order: the same
/// tile for every mirroring of one picture.
Tile8 KeyOf(const Tile8& t)
{
    Tile8 key = t;
    for (int f = 1; f < 4; ++f) {
        const Tile8 form = Flipped(t, f & 1, f & 2);
        if (Before(form, key))
            key = form;
    }
    return key;
}

uint64_t HashOf(const Tile8& t)
{
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t row : t.rows) {
        h ^= row;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return h;
}

/// Open addressing over the kept tiles: each slot holds a tile number + 1
/// and the high half of its hash.
class TileTable {
public:
    explicit TileTable(size_t capacity)
    {
        size_t size = 16;
        while (size < 2 * capacity)
            size *= 2;
        slots_.assign(size, {});
        mask_ = size - 1;
    }

    /// The first tile of hash that accepts takes, or -1.
    template <typename Accept>
    int Find(uint64_t hash, Accept accepts) const
    {
        const auto tag = uint32_t(hash >> 32);
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.tile == 0)
                return -1;
            if (slot.tag == tag && accepts(int(slot.tile - 1)))
                return int(slot.tile - 1);
        }
    }

    void Insert(uint64_t hash, int tile)
    {
        size_t i = hash & mask_;
        while (slots_[i].tile != 0)
            i = (i + 1) & mask_;
        slots_[i] = {uint32_t(tile + 1), uint32_t(hash >> 32)};
    }

private:
    struct Slot {
        uint32_t tile = 0;
        uint32_t tag = 0;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

std::string CellText(int x, int y) { return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

void CheckInput(std::span<const MapCell> cells, int width, int height, const ImageList& images)
{
    if (width <= 0 || height <= 0 || size_t(width) * size_t(height) != cells.size())
        throw std::invalid_argument("a map of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " cells cannot hold " + std::to_string(cells.size()) + " cells");
    if (images.Width() <= 0 || images.Height() <= 0 || images.Width() % 8 != 0 || images.Height() % 8 != 0)
        throw std::invalid_argument("tiles of " + std::to_string(images.Width()) + " x " +
                                    std::to_string(images.Height()) + " pixels are no whole 8 x 8 tiles");
}

/// Whether any cell's tile is one the set lacks: counted without a branch
/// (a negative index is past the set too, as an unsigned number).
bool AnyCellPastSet(std::span<const MapCell> cells, int count)
{
    size_t past = 0;
    for (const MapCell& cell : cells)
        past += uint32_t(cell.TileIndex) >= uint32_t(count);
    return past > 0;
}

HardwareWarning PastSetWarning(std::span<const MapCell> cells, int width, int count, size_t first, size_t past)
{
    const int x = int(first % size_t(width));
    const int y = int(first / size_t(width));
    std::string text = CellText(x, y) + " shows tile " + std::to_string(cells[first].TileIndex) + ", past the " +
                       std::to_string(count) + " tiles of its tile set";
    if (past > 1)
        text += " (" + std::to_string(past - 1) + " more cell" + (past > 2 ? "s" : "") + " too)";
    return {HardwareProblem::TileIndexPastSet, x, y, text};
}

/// Where image stands in the tile set: "tile set position (c, r)" of the
/// first position showing it, else its number.
std::string ImagePlace(const HardwareTileSet& set, int image)
{
    if (set.tilesAcross > 0) {
        for (size_t pos = 0; pos < set.positions.size(); ++pos)
            if (set.positions[pos].TileIndex == image)
                return "tile set position (" + std::to_string(pos % size_t(set.tilesAcross)) + ", " +
                       std::to_string(pos / size_t(set.tilesAcross)) + ")";
    }
    return "tile set image " + std::to_string(image);
}

HardwareWarning TwoBanksWarning(const HardwareTileScan& scan, const HardwareTileSet& set)
{
    std::string text = "the tile at " + ImagePlace(set, scan.twoBanksImage);
    const int across = set.images->Width() / 8;
    if (across * (set.images->Height() / 8) > 1)
        text += " has in its 8 x 8 part (" + std::to_string(scan.twoBanksPart % across) + ", " +
                std::to_string(scan.twoBanksPart / across) + ")";
    else
        text += " has";
    text += " colours of palette rows " + std::to_string(scan.twoBanksRows[0]) + " and " +
            std::to_string(scan.twoBanksRows[1]) + ": a 16-colour tile shows one row (Tiles > Arrange Palette for " +
            "16 Colours sorts the colours into rows)";
    if (scan.twoBanksParts > 1)
        text += " (" + std::to_string(scan.twoBanksParts - 1) + " more 8 x 8 tile" +
                (scan.twoBanksParts > 2 ? "s" : "") + " too)";
    return {HardwareProblem::TwoBanks, -1, -1, text};
}

/// Pixels of entry 16 x k whose colour is not entry 0's: the hardware shows
/// the backdrop (entry 0) there.
void AddBackdropNotice(const HardwareTileSet& set, const HardwareTileScan& scan,
                       std::vector<HardwareWarning>& notices)
{
    const Palette256& palette = *set.palette;
    const uint16_t backdrop = Bgr555(palette[0]);
    std::string entries;
    int first = -1;
    int count = 0;
    for (int k = 1; k < 16; ++k) {
        if (!(scan.colourZeroRows >> k & 1) || Bgr555(palette[size_t(16 * k)]) == backdrop)
            continue;
        entries += (entries.empty() ? "" : ", ") + std::to_string(16 * k);
        ++count;
        if (first < 0 || scan.colourZeroImage[k] < first)
            first = scan.colourZeroImage[k];
    }
    if (first < 0)
        return;
    notices.push_back({HardwareProblem::BackdropColour, -1, -1,
                       "pixels of palette entr" + std::string(count > 1 ? "ies " : "y ") + entries +
                           " (colour 0 of a bank) are transparent on the hardware and show the backdrop, palette "
                           "entry 0, not their own colour as the editor does; the first is in the tile at " +
                           ImagePlace(set, first)});
}

size_t RoundToScreenblocks(size_t bytes)
{
    return (bytes + HardwareMap::ScreenblockBytes - 1) / HardwareMap::ScreenblockBytes * HardwareMap::ScreenblockBytes;
}

int ScreenblocksFor(int widthEntries, int heightEntries)
{
    int bw = 0;
    int bh = 0;
    if (!RegularBackgroundSize(widthEntries, heightEntries, bw, bh))
        return 4; // the 64 x 64 background a streamed map scrolls through
    return bw / 32 * (bh / 32);
}

} // namespace

bool RegularBackgroundSize(int widthEntries, int heightEntries, int& backgroundWidth, int& backgroundHeight)
{
    if (widthEntries > RegularMax || heightEntries > RegularMax)
        return false;
    backgroundWidth = widthEntries > 32 ? 64 : 32;
    backgroundHeight = heightEntries > 32 ? 64 : 32;
    return true;
}

size_t ScreenblockOffset(int x, int y, int backgroundWidth)
{
    const size_t block = size_t(y / 32) * size_t(backgroundWidth / 32) + size_t(x / 32);
    return block * 1024 + size_t(y % 32) * 32 + size_t(x % 32);
}

HardwareTileScan ScanHardwareTiles(const ImageList& images, int bitsPerPixel, bool withTiles)
{
    HardwareTileScan scan;
    const bool nibbles = bitsPerPixel == 4;
    scan.bitsPerPixel = nibbles ? 4 : 8;
    const int across = images.Width() / 8;
    const int down = images.Height() / 8;
    const size_t partCount = size_t(images.Count()) * size_t(across) * size_t(down);
    scan.parts.resize(partCount);
    // The part whose top-left pixel is at.
    const size_t stride = size_t(images.Width());
    const auto partAt = [stride](const uint8_t* at) {
        Tile8 t;
        for (int r = 0; r < 8; ++r)
            std::memcpy(&t.rows[r], at + size_t(r) * stride, 8);
        return t;
    };
    const auto masked = [nibbles](Tile8 t) {
        if (nibbles)
            for (uint64_t& word : t.rows)
                word &= LowNibbles;
        return t;
    };
    // Each kept tile by the top-left pixel of the part it first appears as:
    // the images hold its pixels, so nothing is copied while scanning.
    std::vector<const uint8_t*> kept;
    TileTable exact(partCount);
    TileTable byKey(partCount);
    // At 4 bits: the nibbles each kept tile uses, and those shown in each
    // bank. At 8 bits: the indices the kept tiles use.
    std::vector<uint16_t> nibblesOf;
    uint16_t shownByBank[16] = {};
    bool used[256] = {};
    size_t part = 0;
    for (int image = 0; image < images.Count(); ++image) {
        const uint8_t* pixels = images.Pixels(image);
        for (int py = 0; py < down; ++py) {
            for (int px = 0; px < across; ++px, ++part) {
                const uint8_t* at = pixels + size_t(py) * 8 * stride + size_t(px) * 8;
                Tile8 t = partAt(at);
                uint16_t bank = 0;
                if (nibbles) {
                    // The bank is the row of the pixels that are not
                    // colour 0 of a row; the tile is compared by nibbles.
                    int second = -1;
                    const int row = PartBank(t, second);
                    if (second >= 0 && scan.twoBanksParts++ == 0) {
                        scan.twoBanksImage = image;
                        scan.twoBanksPart = py * across + px;
                        scan.twoBanksRows[0] = row;
                        scan.twoBanksRows[1] = second;
                    }
                    bank = uint16_t(row);
                    MarkColourZero(t, image, scan);
                    t = masked(t);
                }
                // No two kept tiles are mirrorings of each other, so a part
                // shows at most one, named by the first of the part as it is,
                // mirrored left to right, upside down, or both, that equals
                // it. As it is first (most repeats are): then by its key,
                // which every mirroring of a picture shares.
                const uint64_t exactHash = HashOf(t);
                uint16_t flips = 0;
                int found = exact.Find(exactHash, [&](int k) { return masked(partAt(kept[size_t(k)])) == t; });
                uint64_t keyHash = 0;
                if (found < 0) {
                    keyHash = HashOf(KeyOf(t));
                    found = byKey.Find(keyHash, [&](int k) {
                        const Tile8 tile = masked(partAt(kept[size_t(k)]));
                        for (int f = 0; f < 4; ++f) {
                            if ((f == 0 ? t : Flipped(t, f & 1, f & 2)) == tile) {
                                flips = uint16_t((f & 1 ? EntryXFlip : 0) | (f & 2 ? EntryYFlip : 0));
                                return true;
                            }
                        }
                        return false;
                    });
                }
                if (found < 0) {
                    found = int(kept.size());
                    kept.push_back(at);
                    exact.Insert(exactHash, found);
                    byKey.Insert(keyHash, found);
                    if (nibbles) {
                        nibblesOf.push_back(NibblesUsed(t));
                    } else if (scan.coloursUsed < 256) {
                        for (const uint64_t word : t.rows) {
                            for (int b = 0; b < 64; b += 8) {
                                bool& seen = used[word >> b & 0xFF];
                                scan.coloursUsed += !seen;
                                seen = true;
                            }
                        }
                    }
                }
                if (nibbles)
                    shownByBank[bank] |= nibblesOf[size_t(found)];
                // A tile past 1023 has no entry that can name it: tile 0,
                // and the export warns.
                scan.parts[part] = uint16_t(found < HardwareMap::MaxTiles ? found : 0) | flips | uint16_t(bank << 12);
            }
        }
    }
    scan.tileCount = int(kept.size());
    if (nibbles) {
        // The entries the hardware shows: 16 x bank + nibble, and for
        // nibble 0 the backdrop, entry 0.
        std::bitset<256> shown;
        for (int b = 0; b < 16; ++b)
            for (int n = 0; n < 16; ++n)
                if (shownByBank[b] >> n & 1)
                    shown.set(n == 0 ? 0 : size_t(16 * b + n));
        scan.coloursUsed = int(shown.count());
    }
    if (withTiles) {
        scan.tiles.resize(kept.size() * (nibbles ? HardwareMap::TileBytes4 : HardwareMap::TileBytes));
        uint8_t* out = scan.tiles.data();
        for (const uint8_t* first : kept) {
            const Tile8 t = masked(partAt(first));
            const auto* p = reinterpret_cast<const uint8_t*>(t.rows);
            if (nibbles) {
                // Two pixels a byte, the left one in the low nibble.
                for (int i = 0; i < 64; i += 2)
                    *out++ = uint8_t(p[i] | p[i + 1] << 4);
            } else {
                std::memcpy(out, p, HardwareMap::TileBytes);
                out += HardwareMap::TileBytes;
            }
        }
    }
    return scan;
}

HardwareMap BuildHardwareMap(std::span<const MapCell> cells, int width, int height, const HardwareTileSet& tileSet)
{
    CheckInput(cells, width, height, *tileSet.images);
    return BuildHardwareMap(cells, width, height, tileSet, ScanHardwareTiles(*tileSet.images, tileSet.bitsPerPixel));
}

HardwareMap BuildHardwareMap(std::span<const MapCell> cells, int width, int height, const HardwareTileSet& tileSet,
                             HardwareTileScan scan)
{
    const ImageList& images = *tileSet.images;
    CheckInput(cells, width, height, images);
    HardwareMap out;
    for (size_t i = 0; i < 256; ++i)
        out.palette[i] = Bgr555((*tileSet.palette)[i]);

    out.bitsPerPixel = scan.bitsPerPixel;
    if (scan.twoBanksParts > 0)
        out.warnings.push_back(TwoBanksWarning(scan, tileSet));
    if (out.bitsPerPixel == 4)
        AddBackdropNotice(tileSet, scan, out.notices);
    out.tiles = std::move(scan.tiles);
    out.tileCount = scan.tileCount;
    out.coloursUsed = scan.coloursUsed;

    const int across = images.Width() / 8;
    const int down = images.Height() / 8;
    const int partsPerImage = across * down;
    out.cellsWidth = width;
    out.cellsHeight = height;
    out.widthEntries = width * across;
    out.heightEntries = height * down;
    out.streamed = !RegularBackgroundSize(out.widthEntries, out.heightEntries, out.backgroundWidth,
                                          out.backgroundHeight);
    if (out.streamed) {
        out.backgroundWidth = RegularMax;
        out.backgroundHeight = RegularMax;
    }
    out.sizeCode = (out.backgroundWidth == 64 ? 1 : 0) | (out.backgroundHeight == 64 ? 2 : 0);
    out.controlBits = uint16_t(out.sizeCode << 14) | (out.bitsPerPixel == 8 ? HardwareMap::ControlColour256 : 0);
    out.screenblocks = ScreenblocksFor(out.widthEntries, out.heightEntries);

    const size_t entryCount = out.streamed ? size_t(out.widthEntries) * size_t(out.heightEntries)
                                           : size_t(out.backgroundWidth) * size_t(out.backgroundHeight);
    out.entries.assign(entryCount, 0);
    out.collision.resize(cells.size());
    // The cells whose tile the set lacks, and the first of them.
    size_t past = 0;
    size_t first = 0;
    for (int cy = 0; cy < height; ++cy) {
        for (int cx = 0; cx < width; ++cx) {
            const MapCell& cell = cells[size_t(cy) * size_t(width) + size_t(cx)];
            out.collision[size_t(cy) * size_t(width) + size_t(cx)] = cell.CollisionCode().ExportByte();
            const bool known = cell.TileIndex >= 0 && cell.TileIndex < images.Count();
            if (!known && past++ == 0)
                first = size_t(cy) * size_t(width) + size_t(cx);
            const uint16_t cellFlips = uint16_t((cell.XFlip() ? EntryXFlip : 0) | (cell.YFlip() ? EntryYFlip : 0));
            for (int sy = 0; sy < down; ++sy) {
                for (int sx = 0; sx < across; ++sx) {
                    // A mirrored cell shows its parts in mirrored order,
                    // each mirrored: the mirror bits add up.
                    const int px = cell.XFlip() ? across - 1 - sx : sx;
                    const int py = cell.YFlip() ? down - 1 - sy : sy;
                    uint16_t entry = 0;
                    if (known) {
                        const size_t part = size_t(cell.TileIndex) * size_t(partsPerImage) + size_t(py * across + px);
                        entry = scan.parts[part] ^ cellFlips;
                    }
                    const int ex = cx * across + sx;
                    const int ey = cy * down + sy;
                    const size_t at = out.streamed ? size_t(ey) * size_t(out.widthEntries) + size_t(ex)
                                                   : ScreenblockOffset(ex, ey, out.backgroundWidth);
                    out.entries[at] = entry;
                }
            }
        }
    }

    if (past > 0)
        out.warnings.push_back(PastSetWarning(cells, width, images.Count(), first, past));
    if (out.tileCount > HardwareMap::MaxTiles)
        out.warnings.push_back({HardwareProblem::TooManyTiles, -1, -1,
                                "its tile set makes " + std::to_string(out.tileCount) +
                                    " distinct 8 x 8 tiles, more than the " + std::to_string(HardwareMap::MaxTiles) +
                                    " a screen entry can name"});
    const size_t need = RoundToScreenblocks(out.TilesBytes()) + out.MapBytes();
    if (need > HardwareMap::VramBytes)
        out.warnings.push_back({HardwareProblem::VramFull, -1, -1,
                                "its " + std::to_string(out.tileCount) + " tiles (" +
                                    std::to_string(out.TilesBytes()) + " bytes) and " +
                                    std::to_string(out.screenblocks) + " screenblocks of map need " +
                                    std::to_string(need) + " bytes, more than the " +
                                    std::to_string(HardwareMap::VramBytes) + " bytes of background VRAM"});
    return out;
}

HardwareBudget HardwareBudgetOf(std::span<const MapCell> cells, int width, int height, const ImageList& images,
                                const HardwareTileScan& scan)
{
    HardwareBudget budget;
    budget.tileCount = scan.tileCount;
    budget.tileBytes = size_t(scan.tileCount) * (scan.bitsPerPixel == 4 ? HardwareMap::TileBytes4 : HardwareMap::TileBytes);
    budget.coloursUsed = scan.coloursUsed;
    const int we = width * (images.Width() / 8);
    const int he = height * (images.Height() / 8);
    int bw = 0;
    int bh = 0;
    budget.streamed = !RegularBackgroundSize(we, he, bw, bh);
    budget.screenblocks = ScreenblocksFor(we, he);
    budget.pastSet = AnyCellPastSet(cells, images.Count());
    budget.tooMany = scan.tileCount > HardwareMap::MaxTiles;
    budget.twoBanks = scan.twoBanksParts > 0;
    budget.vramFull = RoundToScreenblocks(budget.tileBytes) +
                          size_t(budget.screenblocks) * HardwareMap::ScreenblockBytes >
                      HardwareMap::VramBytes;
    return budget;
}

std::string HardwareBudgetText(const HardwareBudget& budget)
{
    const size_t tiles = RoundToScreenblocks(budget.tileBytes);
    const size_t map = size_t(budget.screenblocks) * HardwareMap::ScreenblockBytes;
    const auto count = [](size_t n, const char* word) {
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    std::string text = "VRAM: " + count(size_t(budget.tileCount), "tile") + " (" + std::to_string(budget.tileBytes) +
                       " B, " + count(tiles / HardwareMap::ScreenblockBytes, "screenblock") + ") + map " +
                       count(size_t(budget.screenblocks), "screenblock") + (budget.streamed ? " (streamed)" : "") +
                       " = " + std::to_string(tiles + map) + " of " + std::to_string(HardwareMap::VramBytes) + " B, " +
                       count(size_t(budget.coloursUsed), "colour");
    if (budget.pastSet)
        text += " - a cell's tile is past the tile set";
    if (budget.tooMany)
        text += " - more than " + std::to_string(HardwareMap::MaxTiles) + " tiles";
    if (budget.vramFull)
        text += " - does not fit";
    if (budget.twoBanks)
        text += " - a tile uses two palette rows";
    return text;
}
