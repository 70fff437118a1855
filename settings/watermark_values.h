#pragma once
// Limits of the viewer watermark's layout values. The settings file's reader
// takes a tile angle only within -90..90 and a spacing within 0.5..8, and a
// grid cell given as a whole number (8.0 counts).
#include <cstdint>

// The older fixed position of a corner or centre cell; -1 for the other cells.
int32_t FixedPositionOfCell(int32_t cell);

// Within -90..90 degrees (-30 when not finite) and 0.5..8 text heights (2).
float ClampTileAngle(float degrees);
float ClampTileSpacing(float spacing);
