#pragma once

#include <string>
#include <vector>

class QWidget;

/// Every caption under root (itself included) that its control does not
/// show whole: a label whose text, measured with the label's own font, is
/// wider or taller than the label, a check box, radio button or push button
/// whose text is wider than the room its style leaves for it, and a caption
/// that a sibling stacked above it covers. Each as "name 'text': why".
/// Lay root out (show it) first: controls that size themselves on showing
/// are measured as they are.
std::vector<std::string> ClippedCaptions(const QWidget& root);
