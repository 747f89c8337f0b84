#pragma once

#include "model/MapCell.h"
#include "platform/PaletteEntry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The largest number of 16-colour palette banks the hardware has.
constexpr int MaxPaletteBanks = 16;
/// The colours a bank holds besides its entry 0, which the hardware shows
/// as transparent.
constexpr int BankColours = 15;

/// What ArrangePaletteBanks makes of a tile set.
struct PaletteBankArrangement {
    enum class Outcome {
        Arranged,       ///< Palette and Pixels hold the new tile set.
        AlreadyInRows,  ///< every tile already uses one row of 16 (its entry 0
                        ///< showing entry 0's colour): nothing to do.
        TooManyColours, ///< one tile alone has more than 15 colours.
        TooManyBanks,   ///< 16 banks do not hold every tile's colours.
    };
    Outcome Result = Outcome::Arranged;
    /// For Arranged and TooManyBanks: the number of banks found.
    int Banks = 0;
    /// True when the bank count is proven the least possible (an exhaustive
    /// search); false when it comes from the packing heuristic alone.
    bool Minimal = false;
    /// For TooManyColours: the first tile set position showing such a tile,
    /// and its colour count.
    int Column = 0;
    int Row = 0;
    int Colours = 0;
    /// For Arranged: the new palette (bank b in entries 16b to 16b + 15,
    /// entry 16b a copy of entry 0) and every image's pixels rewritten to it,
    /// image k at byte k x imageBytes; Bank[k] is image k's bank.
    Palette256 Palette{};
    std::vector<uint8_t> Pixels;
    std::vector<uint8_t> Bank;
};

/// Rearranges a tile set's palette into banks of at most 15 colours plus the
/// transparent entry 0 so that every tile's colours lie in one bank, with as
/// few banks as the search finds: the exact least number when the tiles
/// have at most ExactSearchSets distinct colour sets that are no subset of
/// another, else best-fit decreasing (largest colour sets first, each into
/// the bank it adds fewest colours to) followed by merging banks whose
/// union still fits.
///
/// Colours are told apart by their red, green and blue values, so entries of
/// equal colour become one; palette index 0 is the transparent colour and
/// stays entry 0 of each bank. Every pixel keeps its colour, so the picture
/// on screen is unchanged. pixels holds count images of imageBytes bytes;
/// cells and tilesAcross give positions for the refusal message.
PaletteBankArrangement ArrangePaletteBanks(const Palette256& palette, std::span<const uint8_t> pixels,
                                           size_t imageBytes, std::span<const MapCell> cells, int tilesAcross);

/// The number of distinct maximal colour sets up to which the bank search
/// is exhaustive.
constexpr int ExactSearchSets = 12;

/// The message a user sees for an arrangement that was refused or had
/// nothing to do; empty for Arranged.
std::string PaletteBankMessage(const PaletteBankArrangement& arrangement, const std::string& tileSetName);

/// What a user is told after an arrangement: how many banks, and whether
/// fewer are impossible.
std::string PaletteBankArrangedMessage(const PaletteBankArrangement& arrangement, const std::string& tileSetName);
