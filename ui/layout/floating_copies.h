#pragma once
// Rules of the panel copies' windows that do not need a frame: their window
// flags, the title a focus request names, and taking a closed copy out of the
// list. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/layout/panel_copies.h"

// The chat's copy has no scroll bar (its list scrolls by itself), the
// contact sheet's cannot collapse; the others are plain windows.
int PanelCopyWindowFlags(PanelKind kind);

// The part of a window name after its "###" when it has one, else the name.
std::string VisibleWindowTitle(const std::string& window_name);

// Takes out the first copy of that kind and number; false when none is open.
bool RemovePanelCopy(std::vector<PanelCopy>& copies, PanelKind kind, int32_t number);
