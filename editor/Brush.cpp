#include "editor/Brush.h"

KRBrush* gBrush = nullptr;

KRBrush::KRBrush() { gBrush = this; }

KRBrush::~KRBrush() { gBrush = nullptr; }

void KRBrush::Grab(DrawGrid*) {}
