#pragma once
// Which chroma rows each picture row is given when chroma halved down (4:2:0)
// is brought to the picture's height the way libswscale's accurate
// full-chroma road to packed RGB does it: its bilinear filter gives a row two
// chroma rows and weights in 1/4096; a row whose weights sum to 4096 takes a
// shortcut that reads the first row alone while the second's weight is under
// half and the plain mean of the two otherwise, and only the other rows sum
// the weighted samples. The converter must follow these rows, not the ideal
// filter, to give the same bytes.
#include <cstdint>
#include <vector>

enum class ChromaRowKind : uint8_t {
    kFirst,     // the first row alone
    kMean,      // the mean of the first and the next row
    kWeighted,  // the first and the next row by their weights
};

struct ChromaRowStep {
    int32_t first = 0;  // the first chroma row read
    ChromaRowKind kind = ChromaRowKind::kFirst;
    int32_t firstWeight = 4096;  // in 1/4096, for kWeighted
    int32_t nextWeight = 0;
};

struct ChromaRowPlan {
    int32_t height = 0;
    std::vector<ChromaRowStep> rows;  // one a picture row
};

// The steps for a picture `height` rows tall with ceil(height / 2) chroma
// rows, worked out as libswscale does for its default chroma siting (between
// each pair of rows); empty when its filter would read more than two chroma
// rows for a picture row, which no converter here follows.
ChromaRowPlan PlanChromaRows(int32_t height);

// The same plan kept for the process (one a height); null where it is empty.
const ChromaRowPlan* ChromaRowPlanFor(int32_t height);
