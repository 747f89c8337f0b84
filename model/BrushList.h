#pragma once

#include "model/BrushRecord.h"

#include <memory>
#include <string_view>
#include <vector>

/// The user brush, the named brushes in order of creation and loading
/// (Brushes, linked through Next) and the current brush: none, the user
/// brush or a named one. The user brush is never in the list.
class BrushList {
public:
    static constexpr std::string_view UserBrushName = "User Brush";

    BrushList();
    ~BrushList();
    BrushList(const BrushList&) = delete;
    BrushList& operator=(const BrushList&) = delete;

    /// Where a grab goes: always the user brush. A named brush is saved
    /// with the project and changes only by being created or deleted, so a
    /// pick in the strip never overwrites one that happens to be current.
    BrushRecord& GrabTarget() { return UserBrush; }
    /// Appends a copy of the user brush named name (cut to the longest name
    /// a brush keeps) and makes it current.
    BrushRecord& AppendNamed(std::string_view name);
    /// Whether name may name a new brush: not empty, and neither
    /// "User Brush" nor the name of a named brush, compared byte for byte.
    bool AcceptsName(std::string_view name) const;
    /// The first named brush called exactly name, or nullptr.
    BrushRecord* FindNamed(std::string_view name) const;
    /// Unlinks and frees the current named brush and makes the user brush
    /// current. False, changing nothing, when no named brush is current.
    bool RemoveCurrent();
    /// Unlinks the current named brush and hands it back, as RemoveCurrent;
    /// nullptr when no named brush is current.
    std::unique_ptr<BrushRecord> TakeCurrent();
    /// Links brush into the named brushes at position (at the end when the
    /// list is shorter) and makes it current.
    BrushRecord& InsertNamed(size_t position, std::unique_ptr<BrushRecord> brush);
    /// The position of brush among the named brushes, 0 for the first.
    size_t PositionOf(const BrushRecord* brush) const;
    /// Frees every named brush, leaves no brush current and empties the
    /// user brush.
    void Reset();

    /// The brush's entry in the brush list as the combo box shows it: 0 for
    /// the user brush, k for the k-th named brush, -1 for none.
    int EntryOf(const BrushRecord* brush) const;
    /// The named brushes in list order.
    std::vector<const BrushRecord*> Named() const;

    std::unique_ptr<BrushRecord> Brushes;
    BrushRecord* Current = nullptr;
    BrushRecord UserBrush;

private:
    void FreeNamed();
};
