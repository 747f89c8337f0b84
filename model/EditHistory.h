#pragma once

#include "model/MapCell.h"
#include "platform/Rect.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A rectangle of one cell array as an edit found it and as it left it.
/// The array is a map's, a brush's or a tile set layout's cells, row-major,
/// Stride cells a row; the rectangle is in the array's own columns and rows
/// (map cells, never map-grid cells). Only the rectangle is kept, so a
/// patch costs memory in proportion to what the edit changed.
struct CellPatch {
    std::vector<MapCell>* Cells = nullptr;
    int32_t Stride = 0;
    GridRect Area{};
    /// Area's cells before the edit, then its cells after, row by row.
    std::vector<MapCell> Saved;

    size_t AreaCells() const { return size_t(Area.Width()) * size_t(Area.Height()); }
    /// Writes the before (undo) or the after (redo) cells into the array.
    void Apply(bool after) const;
};

/// A part of a step that is more than cells: a record added or removed, a
/// map resized, a tile set's picture replaced. The history calls Redo when
/// the step is done again and Undo when it is taken back; the action keeps
/// whatever it needs for both (a removed record, the state before and
/// after) and does its own showing. Actions of the editor (tabs, grids)
/// derive from it in the editor; the core's own ones (ResizeMapAction) do
/// not touch any control.
class StepAction {
public:
    virtual ~StepAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

/// An action made of two callbacks, for steps whose undo and redo are a
/// call each, e.g. a tile set's state before and after a reload kept in
/// shared_ptrs the callbacks hold (TileSetStateAction).
class CallbackAction : public StepAction {
public:
    template <typename UndoFn, typename RedoFn>
    CallbackAction(UndoFn&& undo, RedoFn&& redo) : undo_(std::forward<UndoFn>(undo)), redo_(std::forward<RedoFn>(redo))
    {
    }
    void Undo() override { undo_(); }
    void Redo() override { redo_(); }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
};

/// A record that a step added or deleted: linked in its owner's list while
/// the step says it exists, held here while it says it does not. The owner
/// tells a record's PositionOf, takes it out with Take and puts it back at
/// a position with Put.
template <typename Owner, typename Record, std::unique_ptr<Record> (Owner::*Take)(Record*),
          void (Owner::*Put)(size_t, std::unique_ptr<Record>)>
class RecordPresence : public StepAction {
public:
    RecordPresence(Owner& owner, Record* record, bool added, std::unique_ptr<Record> held, size_t position)
        : owner_(owner), record_(record), added_(added), held_(std::move(held)), position_(position)
    {
    }
    void Undo() override { added_ ? TakeOut() : PutBack(); }
    void Redo() override { added_ ? PutBack() : TakeOut(); }

private:
    void TakeOut()
    {
        position_ = owner_.PositionOf(record_);
        held_ = (owner_.*Take)(record_);
    }
    void PutBack() { (owner_.*Put)(position_, std::move(held_)); }

    Owner& owner_;
    Record* record_;
    bool added_;
    std::unique_ptr<Record> held_;
    size_t position_;
};

/// An action that then shows what it changed, so that an undo on another
/// tab brings it into view.
class ShownAfterAction : public StepAction {
public:
    ShownAfterAction(std::unique_ptr<StepAction> action, std::function<void()> show)
        : action_(std::move(action)), show_(std::move(show))
    {
    }
    void Undo() override
    {
        action_->Undo();
        show_();
    }
    void Redo() override
    {
        action_->Redo();
        show_();
    }

private:
    std::unique_ptr<StepAction> action_;
    std::function<void()> show_;
};

/// One user action that can be taken back: a caption ("Paint", "Clear
/// Map"), the cell rectangles it changed (of one or several maps, brushes
/// or tile-set layouts) and the actions it did beyond cells. Redo writes the
/// patches' after cells, then runs the actions in order; Undo runs the
/// actions backwards, then writes the before cells, backwards. A record an
/// action takes out of its list stays alive in the action, cells and all,
/// so a patch of it applies whichever way the step runs.
///
/// A command that changes several things at once is one step: a reload of
/// a tile set's picture, say, is a TileSetStateAction (model/TileSetState.h)
/// with one patch per map whose cells it renumbers (MakePatch from each
/// map's cells before), pushed through the project (KRProject::PushStep).
struct EditStep {
    std::string Caption;
    std::vector<CellPatch> Patches;
    std::vector<std::unique_ptr<StepAction>> Actions;

    bool IsEmpty() const { return Patches.empty() && Actions.empty(); }
};

/// One rectangle of one cell array an undo or redo wrote.
struct CellChange {
    const std::vector<MapCell>* Cells = nullptr;
    GridRect Area{};
};

/// What an undo or redo changed: for each patch applied, its array and
/// rectangle, so that the view repaints only those cells, and whether the
/// step ran actions, after which the view shows its records afresh.
struct StepChanges {
    std::vector<CellChange> Cells;
    bool Actions = false;
    bool Any() const { return !Cells.empty() || Actions; }
};

/// The edit history of a project: steps in order, those before Index done,
/// those from it on undone. A new step drops the undone ones. The clean
/// index is where the project was last saved (or started or opened); the
/// project is unmodified by its edits while Index equals it.
class EditHistory {
public:
    /// Adds step as done, after dropping every undone step. An empty step
    /// adds nothing.
    void Push(EditStep step);
    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < steps_.size(); }
    /// The caption of the step Undo or Redo would take, "" when none.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    /// Takes back the latest done step; nothing when there is none.
    StepChanges Undo();
    /// Does the first undone step again; nothing when there is none.
    StepChanges Redo();
    /// The one-key swap: undoes the latest step, and when the last call of
    /// the history was a swap that undid, redoes that step instead, so two
    /// swaps in a row compare before and after.
    StepChanges SwapLatest();

    /// Drops every step; the empty history is clean.
    void Clear();
    /// Marks the state after the done steps as the saved one.
    void SetClean();
    bool IsClean() const { return clean_ && *clean_ == index_; }

    size_t Count() const { return steps_.size(); }
    size_t Index() const { return index_; }
    const EditStep& Step(size_t i) const { return steps_[i]; }

private:
    // A deque grows by blocks: a long history never holds room for as many
    // steps again, as a doubling vector would.
    std::deque<EditStep> steps_;
    size_t index_ = 0;
    /// Unset once the saved state was among dropped steps: no undo or redo
    /// can reach it again.
    std::optional<size_t> clean_ = 0;
    bool swapped_ = false;
};

/// The smallest rectangle of a width-wide cell array where before and after
/// differ, or nothing when they are equal. Arrays of different sizes are
/// not compared: nothing.
std::optional<GridRect> ChangedArea(const std::vector<MapCell>& before, const std::vector<MapCell>& after,
                                    int32_t width);
/// A patch of cells over area, its before cells taken from before (the
/// whole array as it was, same size and stride) and its after cells from
/// cells as they are now.
CellPatch MakePatch(std::vector<MapCell>& cells, int32_t stride, const std::vector<MapCell>& before,
                    const GridRect& area);
/// The step of an edit of cells that before held in full: one patch over
/// the area that changed, or an empty step when nothing did.
EditStep CellEditStep(std::string caption, std::vector<MapCell>& cells, int32_t stride,
                      const std::vector<MapCell>& before);
