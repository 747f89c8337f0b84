#pragma once

#include "editor/EditorControls.h"
#include "model/MapRecord.h"
#include "model/RecordList.h"

#include <cstdint>
#include <string>

class QWidget;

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

    /// The New Map command: asks for a name and size, then adds the map and
    /// marks the project modified.
    bool NewMap();
    /// Appends a map of width x height cells (copied from storedCells when
    /// given) on a new tab and shows it. A name longer than MaxNameLength
    /// is cut; a size that is not positive makes no map.
    bool AddMap(const std::string& name, int width, int height, const MapCell* storedCells);
    /// Makes the map of tab (or record) current and shows it in the map grid.
    void ShowMap(QWidget* tab, MapRecord* record);
    /// Deletes the current map, asking first when confirm is set. False only
    /// when there is no current map. A deletion marks the project modified.
    bool DeleteMap(bool confirm);
    /// Empties the list without questions.
    void DeleteAllMaps();
    /// Copies the current map's cells into its undo copy.
    void SaveUndo();
    /// Exchanges the current map's cells and undo copy: undo and redo.
    void SwapUndo();
    /// Gives the map grid the column and row counts of map, with the
    /// numbered border when Map Border is on.
    void SizeGrid(const MapRecord& map) const;

    /// Maps added in this run; numbers the name the New Map dialog proposes.
    int32_t Count = 0;

private:
    EditorControls Controls;
};

extern KRMap* gMap;
