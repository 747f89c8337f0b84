/*
 * Records edits as steps and moves back and forth through them. CellEditStep compares a copy of
 * the cells taken before an edit with the cells after it and saves the changed rectangle in both
 * states; Push appends the step, and Undo and Redo copy one state or the other back and report the
 * areas touched. index_ counts the steps currently applied, so the steps before it can be undone
 * and the rest redone. Patches point at the cell vectors, which must outlive them and keep their
 * layout.
 */
#include "model/EditHistory.h"

#include <algorithm>
#include <utility>

void CellPatch::Apply(bool after) const
{
    const size_t area = AreaCells();
    // Saved holds the area twice, before and then after: for an area of 6 cells the after state
    // starts at Saved[6].
    const MapCell* from = Saved.data() + (after ? area : 0);
    const size_t width = size_t(Area.Width());
    for (int r = Area.Top; r <= Area.Bottom; ++r) {
        std::copy_n(from, width, Cells->begin() + ptrdiff_t(size_t(r) * size_t(Stride) + size_t(Area.Left)));
        from += width;
    }
}

void EditHistory::Push(EditStep step)
{
    swapped_ = false;
    if (step.IsEmpty())
        return;
    // A clean state among the steps about to be dropped can't be reached again. With clean_ at 3
    // and index_ undone to 1, keeping it would make a later, different third step look clean.
    if (clean_ && *clean_ > index_)
        clean_.reset();
    steps_.erase(steps_.begin() + ptrdiff_t(index_), steps_.end());
    steps_.push_back(std::move(step));
    index_ = steps_.size();
}

std::string EditHistory::UndoCaption() const { return CanUndo() ? steps_[index_ - 1].Caption : std::string(); }

std::string EditHistory::RedoCaption() const { return CanRedo() ? steps_[index_].Caption : std::string(); }

StepChanges EditHistory::Undo()
{
    swapped_ = false;
    StepChanges changes;
    if (!CanUndo())
        return changes;
    EditStep& step = steps_[--index_];
    changes.Actions = !step.Actions.empty();
    // Mirrors Redo, which applies the patches first and the actions last, so that each part is
    // undone from the state it left.
    for (auto a = step.Actions.rbegin(); a != step.Actions.rend(); ++a)
        (*a)->Undo();
    for (auto p = step.Patches.rbegin(); p != step.Patches.rend(); ++p) {
        p->Apply(false);
        changes.Cells.push_back({p->Cells, p->Area});
    }
    return changes;
}

StepChanges EditHistory::Redo()
{
    swapped_ = false;
    StepChanges changes;
    if (!CanRedo())
        return changes;
    EditStep& step = steps_[index_++];
    changes.Actions = !step.Actions.empty();
    for (const CellPatch& p : step.Patches) {
        p.Apply(true);
        changes.Cells.push_back({p.Cells, p.Area});
    }
    for (const std::unique_ptr<StepAction>& a : step.Actions)
        a->Redo();
    return changes;
}

StepChanges EditHistory::SwapLatest()
{
    if (swapped_)
        return Redo();
    const size_t was = index_;
    StepChanges changes = Undo();
    // Set only if a step was undone, so that the next call redoes it. That Redo clears the flag,
    // as does a Push or a plain Undo, and the swap starts over with an undo.
    swapped_ = index_ != was;
    return changes;
}

void EditHistory::Clear()
{
    steps_.clear();
    index_ = 0;
    clean_ = 0;
    swapped_ = false;
}

void EditHistory::SetClean() { clean_ = index_; }

std::optional<GridRect> ChangedArea(const std::vector<MapCell>& before, const std::vector<MapCell>& after,
                                    int32_t width)
{
    if (width <= 0 || before.size() != after.size() || before.size() % size_t(width) != 0)
        return std::nullopt;
    const int rows = int(before.size() / size_t(width));
    std::optional<GridRect> area;
    for (int r = 0; r < rows; ++r) {
        const MapCell* b = before.data() + size_t(r) * size_t(width);
        const MapCell* a = after.data() + size_t(r) * size_t(width);
        const auto first = std::mismatch(b, b + width, a).first;
        if (first == b + width)
            continue;
        // The last difference of the row, found from its end.
        int last = width - 1;
        // Needs no lower bound: the row is known to differ at first, where the loop stops at the
        // latest.
        while (b[last] == a[last])
            --last;
        const int left = int(first - b);
        if (!area)
            area = GridRect{left, r, last, r};
        else
            area = GridRect{std::min(area->Left, left), area->Top, std::max(area->Right, last), r};
    }
    return area;
}

CellPatch MakePatch(std::vector<MapCell>& cells, int32_t stride, const std::vector<MapCell>& before,
                    const GridRect& area)
{
    CellPatch patch;
    patch.Cells = &cells;
    patch.Stride = stride;
    patch.Area = area;
    const size_t width = size_t(area.Width());
    patch.Saved.resize(2 * patch.AreaCells());
    MapCell* to = patch.Saved.data();
    const std::vector<MapCell>& now = cells;
    // Before first, then after: the order Apply relies on.
    for (const std::vector<MapCell>* from : {&before, &now}) {
        for (int r = area.Top; r <= area.Bottom; ++r) {
            to = std::copy_n(from->begin() + ptrdiff_t(size_t(r) * size_t(stride) + size_t(area.Left)), width, to);
        }
    }
    return patch;
}

EditStep CellEditStep(std::string caption, std::vector<MapCell>& cells, int32_t stride,
                      const std::vector<MapCell>& before)
{
    EditStep step;
    step.Caption = std::move(caption);
    if (const std::optional<GridRect> area = ChangedArea(before, cells, stride))
        step.Patches.push_back(MakePatch(cells, stride, before, *area));
    return step;
}
