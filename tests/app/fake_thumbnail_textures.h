#pragma once
// Texture fakes for the thumbnail tests: uploads hand out numbered names and
// remember what they were given; deletes, direct or through the process's
// texture guard, are recorded.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "viewer/thumbnail_textures.h"
#include "media/cache/texture_guard.h"

namespace testsupport {

class FakeThumbnailTextures final : public ThumbnailTextures {
public:
    FakeThumbnailTextures() {
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        guard.enabled = false;
        guard.delete_texture = [this](uint32_t texture) { released.push_back(texture); };
    }
    ~FakeThumbnailTextures() override {
        TextureGuard& guard = TextureGuard::Instance();
        std::lock_guard lock(guard.mutex);
        guard.delete_texture = nullptr;
    }

    uint32_t Upload(const ThumbnailPicture& picture) override {
        uploads.push_back(picture);
        return next_name++;
    }
    void Delete(uint32_t texture) override { deleted.push_back(texture); }

    uint32_t next_name = 100;
    std::vector<ThumbnailPicture> uploads;
    std::vector<uint32_t> deleted;   // deleted directly: never owned
    std::vector<uint32_t> released;  // released through the texture guard
};

// A queue the handlers take from, front first.
template <typename T>
auto TakeFrom(std::deque<T>& queue) {
    return [&queue]() -> std::optional<T> {
        if (queue.empty()) return std::nullopt;
        T front = std::move(queue.front());
        queue.pop_front();
        return front;
    };
}

}  // namespace testsupport
