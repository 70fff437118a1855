/*
 * Walks one macro list twice, once to add up its entries and hold the sum to the declared count,
 * and once to look each name up and store its pointer in the table.
 */
#include "media/gpu/gpu_compute_entry_points.h"

#define DOVRANE_GPU_COMPUTE_COUNT(type, name) +1
static_assert(0 DOVRANE_GPU_COMPUTE_ENTRY_POINTS(DOVRANE_GPU_COMPUTE_COUNT) == kGpuComputeEntryPointCount);
#undef DOVRANE_GPU_COMPUTE_COUNT

bool LoadGpuComputeEntryPoints(GpuComputeEntryPoints& table, GlProcLookup lookup) {
    table = GpuComputeEntryPoints{};
    if (lookup == nullptr) return false;
    bool all = true;
#define DOVRANE_GPU_COMPUTE_LOAD(type, name)            \
    table.name = reinterpret_cast<type>(lookup(#name)); \
    all = all && table.name != nullptr;
    DOVRANE_GPU_COMPUTE_ENTRY_POINTS(DOVRANE_GPU_COMPUTE_LOAD)
#undef DOVRANE_GPU_COMPUTE_LOAD
    return all;
}
