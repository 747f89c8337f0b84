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

enum Form : uint32_t { Same = 0, MirrorLeftRight = 1, MirrorTopBottom = 2 };

uint64_t HashBytes(const uint8_t* p, size_t n)
{
    constexpr uint64_t K = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0x243F6A8885A308D3ull ^ n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = std::rotl((h ^ w) * K, 31);
    }
    for (; i < n; ++i)
        h = std::rotl((h ^ p[i]) * K, 31);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

/// One tile's pixels and, made when first asked for, its two mirror images.
class TileForms {
public:
    TileForms(int width, int height) : w_(size_t(width)), h_(size_t(height)), lr_(w_ * h_), tb_(w_ * h_) {}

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
                    std::reverse_copy(pixels_ + y * w_, pixels_ + (y + 1) * w_, &lr_[y * w_]);
                haveLr_ = true;
            }
            return lr_.data();
        }
        if (form == MirrorTopBottom) {
            if (!haveTb_) {
                for (size_t y = 0; y < h_; ++y)
                    std::memcpy(&tb_[(h_ - 1 - y) * w_], pixels_ + y * w_, w_);
                haveTb_ = true;
            }
            return tb_.data();
        }
        return pixels_;
    }

private:
    size_t w_;
    size_t h_;
    const uint8_t* pixels_ = nullptr;
    std::vector<uint8_t> lr_;
    std::vector<uint8_t> tb_;
    bool haveLr_ = false;
    bool haveTb_ = false;
};

/// Open-addressing table from the hash of a pixel block to (kept image,
/// form). Entries with equal hashes lie along the probe sequence in the order
/// they were added, so the first one that really matches is the earliest
/// image, and of its forms the first in test order.
class FormTable {
public:
    explicit FormTable(size_t entries)
    {
        size_t capacity = 16;
        while (capacity < entries * 2)
            capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    void Add(uint64_t hash, uint32_t image, Form form)
    {
        size_t i = size_t(hash) & mask_;
        while (slots_[i].value != Empty)
            i = (i + 1) & mask_;
        slots_[i] = {uint32_t(hash >> 32), image << 2 | form};
    }

    /// The earliest (image, form) whose form of the image is the block
    /// tile holds: matches(image, form) confirms a candidate byte for byte.
    template <typename Matches>
    bool Find(uint64_t hash, Matches matches, uint32_t& image, Form& form) const
    {
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t i = size_t(hash) & mask_; slots_[i].value != Empty; i = (i + 1) & mask_) {
            if (slots_[i].tag != tag)
                continue;
            const uint32_t m = slots_[i].value >> 2;
            const Form f = Form(slots_[i].value & 3);
            if (matches(m, f)) {
                image = m;
                form = f;
                return true;
            }
        }
        return false;
    }

private:
    static constexpr uint32_t Empty = 0xFFFFFFFFu;
    struct Slot {
        uint32_t tag = 0;
        uint32_t value = Empty;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

} // namespace

int RemoveDuplicateTiles(std::vector<MapCell>& cells, ImageList& images)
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
    FormTable table(size_t(count) * 3);
    TileForms tile(images.Width(), images.Height());
    std::vector<int32_t> target(size_t(count), 0);
    std::vector<uint8_t> flip(size_t(count), 0);
    std::vector<bool> keep(size_t(count), false);
    int32_t kept = 0;
    for (int k = 0; k < count; ++k) {
        const uint8_t* pixels = images.Pixels(k);
        tile.Reset(pixels);
        const uint64_t hash = HashBytes(pixels, bytes);
        uint32_t m = 0;
        Form form = Same;
        // Image k is form f of image m when image m is form f of image k:
        // each mirror undoes itself.
        const auto matches = [&](uint32_t image, Form f) {
            return std::memcmp(tile.Get(f), images.Pixels(int(image)), bytes) == 0;
        };
        if (table.Find(hash, matches, m, form)) {
            target[size_t(k)] = target[m];
            flip[size_t(k)] = form == MirrorLeftRight ? MapCell::XFlipBit
                              : form == MirrorTopBottom ? MapCell::YFlipBit
                                                        : 0;
            continue;
        }
        keep[size_t(k)] = true;
        target[size_t(k)] = kept++;
        table.Add(hash, uint32_t(k), Same);
        table.Add(HashBytes(tile.Get(MirrorLeftRight), bytes), uint32_t(k), MirrorLeftRight);
        table.Add(HashBytes(tile.Get(MirrorTopBottom), bytes), uint32_t(k), MirrorTopBottom);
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
