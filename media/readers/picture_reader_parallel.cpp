#include "media/readers/picture_reader_parallel.h"

#include <algorithm>

#include "platform/threads.h"

int32_t PictureReadThreads() {
    return std::clamp(static_cast<int32_t>(UsableHardwareThreads()), 1, 16);
}
