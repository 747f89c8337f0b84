#include "model/TileDedup.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CopyTilePixels(uint8_t* buffer, int width, int height, const Bitmap& bitmap)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(buffer + size_t(y) * size_t(width), bitmap.ScanLine(y), size_t(width));
}

bool IsTileLayout(const std::vector<MapCell>& cells, const ImageList& images)
{
    int32_t next = 0;
    for (const MapCell& cell : cells) {
        if (cell.Duplicate())
            continue;
        if (cell.TileIndex != next)
            return false;
        ++next;
    }
    return next == images.Count();
}

namespace {

enum Form : uint32_t { Same = 0, MirrorLeftRight = 1, MirrorTopBottom = 2, HalfTurn = 3, Skip = 4 };

// Each 8-byte word of a row is mixed on its own, with a salt for its place
// in the row, so the multiplications run side by side instead of one after
// another; the sum of the mixed words is the row's part of the tile's hash.
// Matches are confirmed byte for byte, so the hash need only spread tiles
// well.
uint64_t MixRow(const uint8_t* p, size_t n)
{
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0;
    uint64_t salt = K;
    for (size_t i = 0; i < n; i += 8, salt += K) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, std::min<size_t>(8, n - i));
        const unsigned __int128 m = (unsigned __int128)(w ^ salt) * (salt | 1);
        h += uint64_t(m) ^ uint64_t(m >> 64);
    }
    return h;
}

uint64_t Avalanche(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

/// Row of w bytes in reverse order into out; tile rows are whole 8-byte
/// words, reversed a word at a time.
void ReverseRow(const uint8_t* row, uint8_t* out, size_t w)
{
    if (w % 8 != 0) {
        std::reverse_copy(row, row + w, out);
        return;
    }
    for (size_t x = 0; x < w; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, 8);
        word = __builtin_bswap64(word);
        std::memcpy(out + w - 8 - x, &word, 8);
    }
}

/// The two hashes that serve a tile's four forms. A tile hashes to the sum
/// of its rows' hashes, so turning it upside down (its rows in reverse
/// order) keeps its hash; its rows read right to left hash to the hash of
/// its left-right mirror and of its half turn alike.
struct FormHashes {
    uint64_t upright = 0;  ///< the tile as it is, and upside down
    uint64_t mirrored = 0; ///< mirrored left to right, and turned half round
};

class FormHasher {
public:
    FormHasher(int width, int height) : w_(size_t(width)), h_(size_t(height)), row_(w_) {}

    FormHashes Hash(const uint8_t* pixels)
    {
        uint64_t upright = 0;
        uint64_t mirrored = 0;
        for (size_t y = 0; y < h_; ++y) {
            const uint8_t* row = pixels + y * w_;
            upright += MixRow(row, w_);
            ReverseRow(row, row_.data(), w_);
            mirrored += MixRow(row_.data(), w_);
        }
        return {Avalanche(upright), Avalanche(mirrored)};
    }

private:
    size_t w_;
    size_t h_;
    std::vector<uint8_t> row_;
};

/// One tile's pixels and, made when first asked for, its two mirror images
/// and its half turn.
class TileForms {
public:
    TileForms(int width, int height)
        : w_(size_t(width)), h_(size_t(height)), lr_(w_ * h_), tb_(w_ * h_), turn_(w_ * h_)
    {
    }

    void Reset(const uint8_t* pixels)
    {
        pixels_ = pixels;
        haveLr_ = haveTb_ = haveTurn_ = false;
    }

    const uint8_t* Get(Form form)
    {
        if (form == MirrorLeftRight) {
            if (!haveLr_) {
                for (size_t y = 0; y < h_; ++y)
                    ReverseRow(pixels_ + y * w_, &lr_[y * w_], w_);
                haveLr_ = true;
            }
            return lr_.data();
        }
        if (form == MirrorTopBottom) {
            if (!haveTb_) {
                for (size_t y = 0; y < h_; ++y)
                    CopyRow(pixels_ + y * w_, &tb_[(h_ - 1 - y) * w_]);
                haveTb_ = true;
            }
            return tb_.data();
        }
        if (form == HalfTurn) {
            if (!haveTurn_) {
                // The left-right mirror with its rows in reverse order.
                const uint8_t* lr = Get(MirrorLeftRight);
                for (size_t y = 0; y < h_; ++y)
                    CopyRow(lr + y * w_, &turn_[(h_ - 1 - y) * w_]);
                haveTurn_ = true;
            }
            return turn_.data();
        }
        return pixels_;
    }

private:
    void CopyRow(const uint8_t* row, uint8_t* out) const
    {
        if (w_ == 8)
            std::memcpy(out, row, 8); // a fixed size the compiler turns into one move
        else
            std::memcpy(out, row, w_);
    }

    size_t w_;
    size_t h_;
    const uint8_t* pixels_ = nullptr;
    std::vector<uint8_t> lr_;
    std::vector<uint8_t> tb_;
    std::vector<uint8_t> turn_;
    bool haveLr_ = false;
    bool haveTb_ = false;
    bool haveTurn_ = false;
};

/// Open-addressing table from the hash of a kept image's pixels to the
/// image. Kept images are all different, so a block matches at most one.
class KeptTable {
public:
    explicit KeptTable(size_t entries)
    {
        size_t capacity = 16;
        while (capacity < entries * 2)
            capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    void Add(uint64_t hash, uint32_t image)
    {
        size_t i = size_t(hash) & mask_;
        while (slots_[i].image != Empty)
            i = (i + 1) & mask_;
        slots_[i] = {uint32_t(hash >> 32), image};
    }

    void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[size_t(hash) & mask_]); }

    /// The kept images that hash to hash and equal form first, and form
    /// second unless it is Skip, of tile (made only when a kept image has
    /// that hash), in found[first] and found[second]; Empty where none.
    void Find(uint64_t hash, TileForms& tile, Form first, Form second, const ImageList& images,
              uint32_t found[4]) const
    {
        const uint32_t tag = uint32_t(hash >> 32);
        const size_t bytes = images.ImageBytes();
        for (size_t i = size_t(hash) & mask_; slots_[i].image != Empty; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.tag != tag)
                continue;
            const uint8_t* kept = images.Pixels(int(s.image));
            if (found[first] == Empty && std::memcmp(tile.Get(first), kept, bytes) == 0)
                found[first] = s.image;
            else if (second != Skip && found[second] == Empty && std::memcmp(tile.Get(second), kept, bytes) == 0)
                found[second] = s.image;
        }
    }

    static constexpr uint32_t Empty = 0xFFFFFFFFu;

private:
    struct Slot {
        uint32_t tag = 0;
        uint32_t image = Empty;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

} // namespace

int RemoveDuplicateTiles(std::vector<MapCell>& cells, ImageList& images, bool mergeHalfTurns)
{
    if (!IsTileLayout(cells, images))
        return -1;
    const int count = images.Count();
    const size_t bytes = images.ImageBytes();
    if (count == 0 || bytes == 0)
        return 0;

    // In a tile layout the unmarked positions name images 0, 1, 2, ... in
    // order, so comparing positions in order is comparing images in order:
    // image k repeats the earliest kept image m < k that matches it by any
    // of the three tests, the first test that holds giving the flip.
    //
    // Image k is mirror f of image m exactly when image m is mirror f of
    // image k, as each mirror (and the half turn) undoes itself; so k's
    // three forms (four with half turns) are looked up among the kept
    // images, and the earliest image found wins, the forms being tried in
    // test order for a tie. Kept images are all different, so each form
    // matches at most one.
    KeptTable table{size_t(count)};
    TileForms tile(images.Width(), images.Height());
    FormHasher hasher(images.Width(), images.Height());
    std::vector<int32_t> target(size_t(count), 0);
    std::vector<uint8_t> flip(size_t(count), 0);
    std::vector<bool> keep(size_t(count), false);
    constexpr uint8_t flipOf[4] = {0, MapCell::XFlipBit, MapCell::YFlipBit, MapCell::XFlipBit | MapCell::YFlipBit};
    int32_t kept = 0;
    for (int k = 0; k < count; ++k) {
        tile.Reset(images.Pixels(k));
        // Both hashes first, each slot fetched while the next is made: the
        // table outgrows the cache on large tile sets.
        const FormHashes hashes = hasher.Hash(images.Pixels(k));
        table.Prefetch(hashes.upright);
        table.Prefetch(hashes.mirrored);
        uint32_t found[4] = {KeptTable::Empty, KeptTable::Empty, KeptTable::Empty, KeptTable::Empty};
        table.Find(hashes.upright, tile, Same, MirrorTopBottom, images, found);
        table.Find(hashes.mirrored, tile, MirrorLeftRight, mergeHalfTurns ? HalfTurn : Skip, images, found);
        uint32_t best = KeptTable::Empty;
        uint8_t bestFlip = 0;
        for (int f = 0; f < 4; ++f)
            if (found[f] < best) {
                best = found[f];
                bestFlip = flipOf[f];
            }
        if (best != KeptTable::Empty) {
            target[size_t(k)] = target[best];
            flip[size_t(k)] = bestFlip;
            continue;
        }
        keep[size_t(k)] = true;
        target[size_t(k)] = kept++;
        table.Add(hashes.upright, uint32_t(k));
    }
    const int removed = count - kept;
    if (removed == 0)
        return 0;

    // Every cell naming a removed image now names the kept one, marked and
    // with the flip toggled; the rest follow their image down. A marked cell
    // naming no image at all moves down by the number removed, as it would
    // had the images been deleted one at a time.
    for (MapCell& cell : cells) {
        const int32_t t = cell.TileIndex;
        if (t < 0)
            continue;
        if (t >= count) {
            cell.TileIndex = t - removed;
            continue;
        }
        cell.TileIndex = target[size_t(t)];
        if (!keep[size_t(t)]) {
            cell.SetDuplicate(true);
            cell.Attributes ^= flip[size_t(t)];
        }
    }
    images.Retain(keep);
    return removed;
}
