/*
 * Change numbers start at 1 and come from one atomic counter, which each default-built row also
 * draws on.
 */
#include "model/playlist_item.h"

#include <atomic>

uint64_t NewCacheFileChange() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

PlaylistItem PlaylistItemForPath(std::string path) {
    PlaylistItem item;
    item.path = std::move(path);
    return item;
}
