#pragma once
// The arithmetic of a planes buffer shared by the card's converter and its
// CPU reference: the matrix and offsets that turn codes into RGB, and the
// size of the chroma planes.
#include <cstdint>

#include "media/gpu/plane_layout.h"

struct YuvCoefficients {
    double m[9];  // column by column: Y, U, V
    double off[3];
};

// The matrix and offsets of the buffer's colour matrix, depth and range.
YuvCoefficients CoefficientsOf(const PlaneLayout& header);

// Rows and samples a row of the chroma planes.
uint32_t ChromaRows(const PlaneLayout& h);
uint32_t ChromaWidth(const PlaneLayout& h);
