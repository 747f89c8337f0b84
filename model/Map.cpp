#include "model/Map.h"

KRMap* gMap = nullptr;

KRMap::KRMap() { gMap = this; }

KRMap::~KRMap() { gMap = nullptr; }
