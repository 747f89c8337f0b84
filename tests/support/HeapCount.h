#pragma once

#include <cstdint>

/// Whether this program counts its heap: it replaces malloc and its kin,
/// which needs glibc and no sanitizer that brings its own malloc.
bool HeapCounted();
/// The heap bytes held now.
int64_t HeapHeld();
/// Starts a new peak from what is held now.
void ResetHeapPeak();
/// The most heap bytes held at once since ResetHeapPeak.
int64_t HeapPeak();
