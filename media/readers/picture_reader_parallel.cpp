#include "media/readers/picture_reader_parallel.h"

#include <algorithm>

#include "foundation/concurrency.h"

int32_t PictureReadThreads() {
    // Bands only for threads that are free: while other pictures keep the
    // cores busy, one whole read is cheaper than bands with a reader each.
    return std::clamp(static_cast<int32_t>(ParallelForRoom()), 1, 16);
}
