/*
 * Publishes the constructed KRTile through gTile until its destruction; its tile set commands
 * change nothing, and those with a result return false.
 */
#include "model/Tile.h"

KRTile* gTile = nullptr;

KRTile::KRTile() { gTile = this; }

KRTile::~KRTile() { gTile = nullptr; }

bool KRTile::NewTileSet() { return false; }

void KRTile::ShowTileSet(QWidget*, TileSetRecord*) {}

bool KRTile::DeleteTileSet(bool) { return false; }

void KRTile::DeleteAllTileSets() {}

void KRTile::RemoveDuplicates(bool) {}
