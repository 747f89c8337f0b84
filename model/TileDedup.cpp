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

enum Form : uint32_t { Same = 0, MirrorLeftRight = 1, MirrorTopBottom = 2, HalfTurn = 3 };

// Each 8-byte word is mixed on its own, so the multiplications of a tile
// run side by side instead of one after another; matches are confirmed byte
// for byte, so the hash need only spread tiles well.
uint64_t HashBytes(const uint8_t* p, size_t n)
{
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0x243F6A8885A308D3ull ^ n;
    uint64_t salt = K;
    size_t i = 0;
    for (; i + 8 <= n; i += 8, salt += K) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        const unsigned __int128 m = (unsigned __int128)(w ^ salt) * (salt | 1);
        h += uint64_t(m) ^ uint64_t(m >> 64);
    }
    for (; i < n; ++i)
        h = std::rotl((h ^ p[i]) * K, 31);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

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
        haveLr_ = haveTb_ = false;
    }

    const uint8_t* Get(Form form)
    {
        if (form == MirrorLeftRight) {
            if (!haveLr_) {
                for (size_t y = 0; y < h_; ++y)
                    ReverseRow(pixels_ + y * w_, &lr_[y * w_]);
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
            // The left-right mirror with its rows in reverse order.
            const uint8_t* lr = Get(MirrorLeftRight);
            for (size_t y = 0; y < h_; ++y)
                CopyRow(lr + y * w_, &turn_[(h_ - 1 - y) * w_]);
            return turn_.data();
        }
        return pixels_;
    }

private:
    /// Row in reverse order; tile rows are whole 8-byte words, reversed a
    /// word at a time.
    void ReverseRow(const uint8_t* row, uint8_t* out) const
    {
        if (w_ % 8 != 0) {
            std::reverse_copy(row, row + w_, out);
            return;
        }
        for (size_t x = 0; x < w_; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, 8);
            word = __builtin_bswap64(word);
            std::memcpy(out + w_ - 8 - x, &word, 8);
        }
    }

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

    /// The kept image whose pixels hash to hash and are block, or Empty.
    uint32_t Find(uint64_t hash, const uint8_t* block, const ImageList& images) const
    {
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t i = size_t(hash) & mask_; slots_[i].image != Empty; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.tag == tag && std::memcmp(block, images.Pixels(int(s.image)), images.ImageBytes()) == 0)
                return s.image;
        }
        return Empty;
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
    // test order for a tie.
    KeptTable table{size_t(count)};
    TileForms tile(images.Width(), images.Height());
    std::vector<int32_t> target(size_t(count), 0);
    std::vector<uint8_t> flip(size_t(count), 0);
    std::vector<bool> keep(size_t(count), false);
    const int formCount = mergeHalfTurns ? 4 : 3;
    constexpr uint8_t flipOf[4] = {0, MapCell::XFlipBit, MapCell::YFlipBit, MapCell::XFlipBit | MapCell::YFlipBit};
    int32_t kept = 0;
    for (int k = 0; k < count; ++k) {
        const uint8_t* pixels = images.Pixels(k);
        tile.Reset(pixels);
        // All hashes first, each slot fetched while the next is made: the
        // table outgrows the cache on large tile sets.
        const uint8_t* forms[4] = {pixels, tile.Get(MirrorLeftRight), tile.Get(MirrorTopBottom),
                                   mergeHalfTurns ? tile.Get(HalfTurn) : nullptr};
        uint64_t hashes[4];
        for (int f = 0; f < formCount; ++f) {
            hashes[f] = HashBytes(forms[f], bytes);
            table.Prefetch(hashes[f]);
        }
        uint32_t best = KeptTable::Empty;
        uint8_t bestFlip = 0;
        for (int f = 0; f < formCount; ++f) {
            const uint32_t m = table.Find(hashes[f], forms[f], images);
            if (m < best) {
                best = m;
                bestFlip = flipOf[f];
            }
        }
        if (best != KeptTable::Empty) {
            target[size_t(k)] = target[best];
            flip[size_t(k)] = bestFlip;
            continue;
        }
        keep[size_t(k)] = true;
        target[size_t(k)] = kept++;
        table.Add(hashes[Same], uint32_t(k));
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
