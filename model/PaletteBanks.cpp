#include "model/PaletteBanks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

namespace {

/// A set of colour numbers 0 to 255.
struct ColourSet {
    std::array<uint64_t, 4> words{};

    void Add(int c) { words[size_t(c) >> 6] |= uint64_t(1) << (c & 63); }
    bool Has(int c) const { return (words[size_t(c) >> 6] >> (c & 63)) & 1; }
    int Count() const
    {
        int n = 0;
        for (uint64_t w : words)
            n += std::popcount(w);
        return n;
    }
    int CountUnion(const ColourSet& o) const
    {
        int n = 0;
        for (size_t i = 0; i < 4; ++i)
            n += std::popcount(words[i] | o.words[i]);
        return n;
    }
    bool SubsetOf(const ColourSet& o) const
    {
        for (size_t i = 0; i < 4; ++i)
            if (words[i] & ~o.words[i])
                return false;
        return true;
    }
    void Merge(const ColourSet& o)
    {
        for (size_t i = 0; i < 4; ++i)
            words[i] |= o.words[i];
    }
    auto operator<=>(const ColourSet&) const = default;
};

/// Puts the sets (largest first) into banks: each into the bank it adds the
/// fewest colours to, a new bank when none has room; then merges banks whose
/// union still fits.
std::vector<ColourSet> PackBestFit(const std::vector<ColourSet>& sets)
{
    std::vector<ColourSet> banks;
    for (const ColourSet& s : sets) {
        int best = -1;
        int bestSize = BankColours + 1;
        for (size_t b = 0; b < banks.size(); ++b) {
            const int size = banks[b].CountUnion(s);
            if (size < bestSize) {
                bestSize = size;
                best = int(b);
            }
        }
        if (best < 0 || bestSize > BankColours)
            banks.push_back(s);
        else
            banks[size_t(best)].Merge(s);
    }
    for (size_t i = 0; i < banks.size(); ++i)
        for (size_t j = i + 1; j < banks.size();) {
            if (banks[i].CountUnion(banks[j]) <= BankColours) {
                banks[i].Merge(banks[j]);
                banks.erase(banks.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
    return banks;
}

/// Tries every way of putting sets[next..] into banks (a set goes into an
/// existing bank or opens the next one, so no partition is visited twice),
/// keeping in best the first arrangement with fewer banks than it holds.
void SearchExact(const std::vector<ColourSet>& sets, size_t next, std::vector<ColourSet>& banks,
                 std::vector<ColourSet>& best)
{
    if (banks.size() >= best.size())
        return;
    if (next == sets.size()) {
        best = banks;
        return;
    }
    const ColourSet& s = sets[next];
    for (size_t b = 0; b < banks.size(); ++b) {
        if (banks[b].CountUnion(s) > BankColours)
            continue;
        const ColourSet before = banks[b];
        banks[b].Merge(s);
        SearchExact(sets, next + 1, banks, best);
        banks[b] = before;
    }
    if (banks.size() + 1 < best.size()) {
        banks.push_back(s);
        SearchExact(sets, next + 1, banks, best);
        banks.pop_back();
    }
}

} // namespace

PaletteBankArrangement ArrangePaletteBanks(const Palette256& palette, std::span<const uint8_t> pixels,
                                           size_t imageBytes, std::span<const MapCell> cells, int tilesAcross)
{
    using Outcome = PaletteBankArrangement::Outcome;
    PaletteBankArrangement out;
    const size_t count = imageBytes ? pixels.size() / imageBytes : 0;

    // Colour numbers by red, green and blue: equal entries are one colour.
    // Palette index 0 is the transparent colour and has no number.
    std::array<int, 256> colourOf{};
    std::array<int, 256> firstIndex{};
    int colours = 0;
    {
        std::map<uint32_t, int> byValue;
        colourOf[0] = -1;
        for (int i = 1; i < 256; ++i) {
            const PaletteEntry& e = palette[size_t(i)];
            const uint32_t key = uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
            const auto [it, added] = byValue.emplace(key, colours);
            if (added)
                firstIndex[size_t(colours++)] = i;
            colourOf[size_t(i)] = it->second;
        }
    }

    std::vector<ColourSet> tileSets(count);
    bool inRows = true;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* p = pixels.data() + k * imageBytes;
        // In rows as the 16-colour export takes them: the colours other
        // than a row's entry 0 share one row, and every entry 0 shows the
        // colour the hardware puts there, palette entry 0's.
        int row = -1;
        std::array<bool, 256> used{};
        for (size_t i = 0; i < imageBytes; ++i) {
            used[p[i]] = true;
            if (p[i] % 16 != 0) {
                if (row < 0)
                    row = p[i] >> 4;
                inRows = inRows && (p[i] >> 4) == row;
            } else {
                const PaletteEntry& e = palette[p[i]];
                inRows = inRows && e.red == palette[0].red && e.green == palette[0].green && e.blue == palette[0].blue;
            }
        }
        for (int i = 1; i < 256; ++i)
            if (used[size_t(i)])
                tileSets[k].Add(colourOf[size_t(i)]);
        const int n = tileSets[k].Count();
        if (n > BankColours) {
            out.Result = Outcome::TooManyColours;
            out.Colours = n;
            // The first position that shows image k.
            for (size_t pos = 0; pos < cells.size(); ++pos) {
                if (cells[pos].TileIndex == int32_t(k) && tilesAcross > 0) {
                    out.Column = int(pos % size_t(tilesAcross));
                    out.Row = int(pos / size_t(tilesAcross));
                    break;
                }
            }
            return out;
        }
    }
    if (inRows) {
        out.Result = Outcome::AlreadyInRows;
        return out;
    }

    // Only the sets no other set holds decide the banks: the rest fit
    // wherever their superset goes.
    std::vector<ColourSet> distinct = tileSets;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::stable_sort(distinct.begin(), distinct.end(),
                     [](const ColourSet& a, const ColourSet& b) { return a.Count() > b.Count(); });
    std::vector<ColourSet> maximal;
    for (const ColourSet& s : distinct) {
        if (s.Count() == 0)
            continue;
        if (std::none_of(maximal.begin(), maximal.end(), [&](const ColourSet& m) { return s.SubsetOf(m); }))
            maximal.push_back(s);
    }

    std::vector<ColourSet> banks = PackBestFit(maximal);
    ColourSet all;
    for (const ColourSet& s : maximal)
        all.Merge(s);
    const size_t lowerBound = size_t((all.Count() + BankColours - 1) / BankColours);
    out.Minimal = banks.size() <= lowerBound;
    if (!out.Minimal && maximal.size() <= size_t(ExactSearchSets)) {
        std::vector<ColourSet> work;
        SearchExact(maximal, 0, work, banks);
        out.Minimal = true;
    }
    if (banks.empty())
        banks.push_back(ColourSet{}); // every tile is transparent: one bank holds them
    out.Banks = int(banks.size());
    if (out.Banks > MaxPaletteBanks) {
        out.Result = Outcome::TooManyBanks;
        return out;
    }

    // Bank b: entry 16b is the transparent colour, then its colours in
    // number order.
    std::vector<std::array<uint8_t, 256>> slot(banks.size());
    out.Palette = Palette256{};
    for (size_t b = 0; b < banks.size(); ++b) {
        out.Palette[16 * b] = palette[0];
        int next = 1;
        for (int c = 0; c < colours; ++c)
            if (banks[b].Has(c)) {
                slot[b][size_t(c)] = uint8_t(next);
                out.Palette[16 * b + size_t(next++)] = palette[size_t(firstIndex[size_t(c)])];
            }
    }
    out.Pixels.resize(count * imageBytes);
    out.Bank.resize(count);
    for (size_t k = 0; k < count; ++k) {
        size_t b = 0;
        while (!tileSets[k].SubsetOf(banks[b]))
            ++b;
        out.Bank[k] = uint8_t(b);
        const uint8_t* p = pixels.data() + k * imageBytes;
        uint8_t* q = out.Pixels.data() + k * imageBytes;
        const uint8_t base = uint8_t(16 * b);
        for (size_t i = 0; i < imageBytes; ++i)
            q[i] = p[i] == 0 ? base : uint8_t(base + slot[b][size_t(colourOf[p[i]])]);
    }
    return out;
}

std::string PaletteBankMessage(const PaletteBankArrangement& a, const std::string& tileSetName)
{
    using Outcome = PaletteBankArrangement::Outcome;
    switch (a.Result) {
    case Outcome::Arranged:
        return {};
    case Outcome::AlreadyInRows:
        return "The palette of '" + tileSetName + "' is already arranged in rows of 16 colours:\n"
               "every tile uses one row.";
    case Outcome::TooManyColours:
        return "The tile at column " + std::to_string(a.Column) + ", row " + std::to_string(a.Row) + " of '" +
               tileSetName + "' has " + std::to_string(a.Colours) +
               " colours besides colour 0.\nA 16-colour tile has at most 15.";
    case Outcome::TooManyBanks:
        return "The colours of '" + tileSetName + "' need " + std::to_string(a.Banks) +
               " palette banks of 15 colours.\nThe hardware has 16.";
    }
    return {};
}

std::string PaletteBankArrangedMessage(const PaletteBankArrangement& a, const std::string& tileSetName)
{
    return "The palette of '" + tileSetName + "' is arranged in " + std::to_string(a.Banks) + " bank" +
           (a.Banks == 1 ? "" : "s") + " of 16 colours" +
           (a.Minimal ? ", the fewest that hold its tiles." : " (the packing's count: fewer may be possible).") +
           "\nEvery tile uses one bank; the picture is unchanged.";
}
