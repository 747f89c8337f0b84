#pragma once

#include "editor/EditorControls.h"
#include "model/BrushList.h"
#include "platform/Rect.h"

#include <optional>
#include <string>

class DrawGrid;

/// The user brush, the named brushes and the current brush, bound to the
/// Brushes tab: the combo box ComboBox1 lists "User Brush" and then every
/// named brush in list order, and selects the current brush's entry (none
/// when no brush is current); the brush view DrawGrid3 shows the current
/// brush. Change the list through the operations below: the list's own
/// AppendNamed, RemoveCurrent and Reset leave the controls as they were.
class KRBrush : public BrushList {
public:
    explicit KRBrush(const EditorControls& controls);
    ~KRBrush();
    KRBrush(const KRBrush&) = delete;
    KRBrush& operator=(const KRBrush&) = delete;

    /// Copies the selection of the map grid (DrawGrid1) or the tile strip
    /// (DrawGrid2) into the user brush and makes it current, also when a
    /// named brush was: the combo box shows "User Brush". Ends block-select
    /// mode and fits the brush view. Needs a current map or tile set for the
    /// grid it reads. Nothing saved changes, so the project stays unmarked.
    void Grab(DrawGrid* grid);
    /// Stamps the current brush into the current map over the map grid's
    /// selection. Takes no undo copy, records no step and repaints nothing;
    /// returns the grid cells that changed, for the caller to record and
    /// repaint.
    std::optional<GridRect> Paste();
    /// The bucket on map from the grid cell at col, row: the current brush
    /// over the region of equal cells; in block-select mode only inside the
    /// map grid's selection (outside block-select mode the selection is the
    /// brush's footprint). Returns the grid cells that changed; the caller
    /// records and repaints them.
    std::optional<GridRect> Fill(MapRecord& map, bool border, int col, int row);
    /// Gives the brush view the current brush's columns and rows, each cell
    /// twice the current tile set's tile size.
    void FitView();
    /// Makes the brush of the combo box's selected entry current: the user
    /// brush for entry 0, else the first named brush of the entry's name.
    void SelectFromList();
    /// Appends a named brush copied from the user brush and makes it
    /// current; the combo box lists and selects it, whether or not the
    /// caller has appended its name already. The project reader gives the
    /// user brush each stored brush's cells (UserBrush.SetOwnedCells) first.
    void AddNamed(const std::string& name);
    /// Asks for a name with the New Brush dialog and adds the brush as one
    /// step ("New Brush"). An empty name or one the combo box lists already
    /// is refused with a box saying why, and the dialog stays open.
    void CreateNamed();
    /// Removes the current named brush as one step ("Delete Brush"), asking
    /// first when ask is set; the user brush becomes current.
    void DeleteCurrent(bool ask);
    /// Makes the 1 x 1 user brush of the map cell at the map grid's column
    /// and row current, whole (tile, flips, collision): the eyedropper.
    /// Nothing off the map's cells.
    void PickCell(int col, int row);
    /// Unlinks brush from the named brushes, as a deletion does; for the
    /// steps.
    std::unique_ptr<BrushRecord> TakeNamed(BrushRecord* brush);
    /// Links brush in among the named brushes at position, current.
    void PutNamed(size_t position, std::unique_ptr<BrushRecord> brush);
    /// Leaves no brush current.
    void Deselect();
    /// Removes every named brush and empties the user brush; no brush is
    /// current and the combo box holds "User Brush" alone.
    void Clear();

private:
    /// Makes the combo box's entries and selection mirror the list, without
    /// raising its change event.
    void MirrorComboBox();

    EditorControls Controls;
};

extern KRBrush* gBrush;
