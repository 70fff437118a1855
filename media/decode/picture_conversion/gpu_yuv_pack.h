#pragma once
// Copying a processor frame's YUV planes behind the "GYU1" header.
#include <cstdint>
#include <vector>

struct AVFrame;

// Resizes `out` to the packed size and fills it; false when the layout is
// refused or a plane is missing or narrower than its packed rows.
bool PackYuvPlanes(const AVFrame* source, uint64_t token, bool fullRange, std::vector<uint8_t>& out);
