#pragma once

#include "model/MapCell.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

/// One map: its name, size in cells, tab, cells and the one-level undo copy.
struct MapRecord {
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
    KRMap();
    ~KRMap();
    KRMap(const KRMap&) = delete;
    KRMap& operator=(const KRMap&) = delete;

    int32_t Count = 0;
    std::unique_ptr<MapRecord> First;
    MapRecord* Current = nullptr;
};

extern KRMap* gMap;
