/*
 * Holds the last stored size in two atomics, written width first, then height.
 */
#include "app/shared/primary_monitor_size.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_width{0};
std::atomic<int32_t> g_height{0};

}  // namespace

void StorePrimaryMonitorSize(int32_t width, int32_t height) {
    g_width.store(width);
    g_height.store(height);
}
