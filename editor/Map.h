#pragma once

#include "model/MapCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

/// One map: its name, size in cells, tab, cells and the one-level undo copy.
struct MapRecord {
    /// The longest name a map keeps; the project file gives it 64 bytes
    /// with the terminating NUL.
    static constexpr size_t MaxNameLength = 63;

    std::string Name;
    int32_t Width = 0;
    int32_t Height = 0;
    QWidget* Tab = nullptr;
    std::unique_ptr<MapRecord> Next;
    std::vector<MapCell> Cells;
    std::vector<MapCell> UndoCells;
};

/// The maps of the project, in order of addition, and the current one.
class KRMap {
public:
    /// The largest width and height the New Map command makes.
    static constexpr int MaxNewMapSize = 64;

    KRMap();
    ~KRMap();
    KRMap(const KRMap&) = delete;
    KRMap& operator=(const KRMap&) = delete;

    /// The New Map command: asks for a name and size, then adds the map.
    bool NewMap();
    /// Appends a map of width x height cells (copied from storedCells when
    /// given) on a new tab and shows it. A name longer than MaxNameLength
    /// is cut; a size that is not positive makes no map.
    bool AddMap(const std::string& name, int width, int height, const MapCell* storedCells);
    /// Makes the map of tab (or record) current and shows it in the map grid.
    void ShowMap(QWidget* tab, MapRecord* record);
    /// Deletes the current map, asking first when confirm is set. False only
    /// when there is no current map.
    bool DeleteMap(bool confirm);
    /// Empties the list without questions.
    void DeleteAllMaps();
    /// Copies the current map's cells into its undo copy.
    void SaveUndo();
    /// Exchanges the current map's cells and undo copy: undo and redo.
    void SwapUndo();
    /// Gives the map grid the column and row counts of map, with the
    /// numbered border when Map Border is on.
    static void SizeGrid(const MapRecord& map);

    int32_t Count = 0;
    std::unique_ptr<MapRecord> First;
    MapRecord* Current = nullptr;
};

extern KRMap* gMap;
