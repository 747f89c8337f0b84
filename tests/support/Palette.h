#pragma once

#include "platform/PaletteEntry.h"

/// A palette of 256 distinct, clearly different colours.
Palette256 TestPalette();
