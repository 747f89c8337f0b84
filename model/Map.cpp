/*
 * The constructor points gMap at the new object and the destructor sets it back to null, so gMap
 * is null before and after.
 */
#include "model/Map.h"

KRMap* gMap = nullptr;

KRMap::KRMap() { gMap = this; }

KRMap::~KRMap() { gMap = nullptr; }

bool KRMap::NewMap() { return false; }

bool KRMap::AddMap(const std::string&, int, int, const MapCell*) { return false; }

void KRMap::ShowMap(QWidget*, MapRecord*) {}

bool KRMap::DeleteMap(bool) { return false; }

void KRMap::DeleteAllMaps() {}

void KRMap::SaveUndo() {}

void KRMap::SwapUndo() {}
