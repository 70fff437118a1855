#include "platform/main_thread.h"
#include "ui/toolkit/texture_delete_queue.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<uint32_t>& TextureDeleteQueue() {
    static std::vector<uint32_t> queue;
    DOVRANE_MAIN_THREAD_STATIC(queue);
    return queue;
}

}  // namespace

void QueueTextureDelete(uint32_t texture) {
    if (texture == 0) return;
    std::vector<uint32_t>& queue = TextureDeleteQueue();
    // A second delete of a freed name could free a texture made since under it.
    if (std::find(queue.begin(), queue.end(), texture) == queue.end()) queue.push_back(texture);
}

size_t DeleteQueuedTextures(const std::function<void(uint32_t texture)>& deleter) {
    std::vector<uint32_t> taken;
    taken.swap(TextureDeleteQueue());
    if (deleter)
        for (const uint32_t texture : taken) deleter(texture);
    return taken.size();
}
