#include "model/Tile.h"

KRTile* gTile = nullptr;

KRTile::KRTile() { gTile = this; }

KRTile::~KRTile() { gTile = nullptr; }
