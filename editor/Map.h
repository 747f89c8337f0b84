#pragma once

#include "editor/EditorControls.h"
#include "model/EditHistory.h"
#include "model/MapRecord.h"
#include "model/MapTools.h"
#include "platform/Rect.h"
#include "model/RecordList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;
struct TileSetRecord;

/// The maps of the project, in order of addition (First), and the current
/// one (Current), each on its own tab of the map page control.
class KRMap : public RecordList<MapRecord> {
public:
    /// The largest width and height the New Map command makes.
    static constexpr int MaxNewMapSize = 64;

    explicit KRMap(const EditorControls& controls);
    ~KRMap();
    KRMap(const KRMap&) = delete;
    KRMap& operator=(const KRMap&) = delete;

    /// What an edit of a map's cells does: it gets the map and whether the
    /// grid shows the numbered border, and returns the grid cells it changed.
    using CellEdit = std::function<std::optional<GridRect>(MapRecord& map, bool border)>;

    /// The New Map command: asks for a name and size, then adds the map as
    /// one step of the history ("New Map").
    bool NewMap();
    /// Appends a map of width x height cells (copied from storedCells when
    /// given) on a new tab and shows it. A name longer than MaxNameLength
    /// is cut; a size that is not positive makes no map.
    bool AddMap(const std::string& name, int width, int height, const MapCell* storedCells);
    /// AddMap without showing the map: for a series of maps of which only
    /// the last is shown. nullptr where no map is made.
    MapRecord* AppendMap(const std::string& name, int width, int height, const MapCell* storedCells);
    /// The history action of a map just added (the current one): undo takes
    /// it out of the list, redo puts it back where it stood.
    std::unique_ptr<StepAction> AddedCurrent();
    /// Makes the map of tab (or record) current and shows it in the map grid.
    void ShowMap(QWidget* tab, MapRecord* record);
    /// Deletes the current map, asking first when confirm is set, as one
    /// step ("Delete Map"). False only when there is no current map.
    bool DeleteMap(bool confirm);
    /// Empties the list without questions. In a batch of the map pages (a
    /// project being replaced) the map grid stays on its page, which the map
    /// shown next takes over without the grid being hidden and shown again;
    /// ParkGridUnlessShown then parks it when no map was shown.
    void DeleteAllMaps();
    /// Unless the current map's page holds it, takes the map grid off the
    /// pages, so that it shows nothing until a map is shown.
    void ParkGridUnlessShown();
    /// A paint stroke from press to release is one step ("Paint"): the
    /// press takes the current map's undo copy, the release cuts the step of
    /// every cell the drag changed from it. Ending without a stroke does
    /// nothing; every other edit and every undo ends a stroke still held.
    void BeginStroke();
    void EndStroke();
    /// During a drag: when an undo or another edit ended the stroke while
    /// the button was still held, the rest of the drag is a stroke of its
    /// own, so that none of its cells escape the history.
    void KeepStroke();
    /// Runs edit on the current map as one step captioned caption and
    /// repaints the cells it changed. Nothing without a current map. A
    /// change of the tile set the map is bound to (PaintedWith) during the
    /// edit, or during a stroke, is part of its step.
    void EditCurrent(const std::string& caption, const CellEdit& edit);
    /// The current map was painted with set: it is bound to set, and drawn
    /// and exported with it from now on.
    void PaintedWith(const TileSetRecord& set);
    /// The Replace command's edit: every cell of the current map showing the
    /// tile of the map cell at the grid's col, row (index and flips) becomes
    /// replacement, a cell of set, as one step ("Replace Tile"); the status
    /// bar says how many cells changed. Nothing off the map's cells.
    void ReplaceTileAt(int col, int row, const MapCell& replacement, const TileSetRecord& set);
    /// The Resize Map command: asks for the current map's new width and
    /// height (1 to MaxNewMapSize, refused with a box while the dialog stays
    /// open) and an anchor, then resizes it.
    void ResizeMapCommand();
    /// Resizes the current map as one step ("Resize Map"), the old cells
    /// kept at anchor. Nothing when the size stays.
    void ResizeCurrent(int width, int height, ResizeAnchor anchor);
    /// After an undo or redo: a map whose cells changed becomes current when
    /// it is not, and the changed cells repaint; after actions the current
    /// map's grid is sized and painted afresh.
    void ShowChanges(const StepChanges& changes);
    /// Unlinks record from the list with its tab; another map becomes
    /// current as a deletion leaves it. For the steps that delete a map.
    std::unique_ptr<MapRecord> TakeMap(MapRecord* record);
    /// Links record in at position on a new tab there, current and shown.
    void PutMap(size_t position, std::unique_ptr<MapRecord> record);
    /// Gives the map grid the column and row counts of map, with the
    /// numbered border when Map Border is on.
    void SizeGrid(const MapRecord& map) const;

    /// Maps added in this run; numbers the name the New Map dialog proposes.
    int32_t Count = 0;
    /// The map grid cell where the mouse left the map, for Fill, Pick and
    /// Replace: the selection leaves the cells with the mouse, and the tool
    /// bar and the menus are reached by leaving it. -1 before any leave.
    int ToolCol = -1, ToolRow = -1;

private:
    /// Unlinks the current map and its tab and shows the next current one.
    std::unique_ptr<MapRecord> RemoveCurrentMap();

    EditorControls Controls;
    /// The map of the paint stroke held, or nullptr.
    MapRecord* strokeMap_ = nullptr;
    /// The tile set the stroke's map was bound to at the press.
    std::string strokeBinding_;
};

extern KRMap* gMap;
