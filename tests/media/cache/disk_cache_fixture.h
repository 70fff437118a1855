#pragma once
// A disk cache in a private test folder: XDG_CACHE_HOME points into a fresh
// TempDir, so the store lands in <temp>/cache/DovraneReview/DovraneCache.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/disk_cache.h"
#include "model/frame_data.h"
#include "tests/support/temp_dir.h"

namespace disktest {

// The room a disk with a terabyte free reports: the spill's free-space floor
// never binds, however full the disk of the machine running the test is.
inline std::optional<DiskSpace> PlentyOfRoom(const std::string&) {
    constexpr uint64_t kTiB = 1ull << 40;
    return DiskSpace{kTiB, 2 * kTiB};
}

class DiskCacheFixture {
protected:
    std::filesystem::path StoreFolder() const { return dir / "cache" / "DovraneReview" / "DovraneCache"; }

    // A decoded RGBA 8-bit frame whose bytes follow a pattern seeded by `seed`.
    static FrameDataPtr MakeFrame(const FrameID& key, int32_t width, int32_t height, uint8_t seed, uint64_t stamp = 0) {
        FrameDataPtr frame = MakeFrameData();
        frame->id = key;
        frame->width = width;
        frame->height = height;
        frame->gl_type = kGlUnsignedByte;
        frame->byte_size = static_cast<int64_t>(width) * height * 4;
        frame->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(frame->byte_size));
        for (std::size_t i = 0; i < frame->pixels->size(); ++i)
            (*frame->pixels)[i] = static_cast<uint8_t>(seed + i * 7);
        frame->source_signature = stamp;
        frame->decode_ms = 40.0f;
        frame->state = kFrameStateReady;
        frame->filled = true;
        return frame;
    }

    static SpillItem ItemOf(const FrameDataPtr& frame) {
        SpillItem item;
        item.key = frame->id;
        item.width = frame->width;
        item.height = frame->height;
        item.gl_type = frame->gl_type;
        item.scale = frame->scale;
        item.byte_count = static_cast<uint64_t>(frame->byte_size);
        item.source_stamp = frame->source_signature;
        item.decode_ms = frame->decode_ms;
        item.pixels = frame->pixels;
        return item;
    }

    // Polls `done` for up to five seconds.
    template <typename Condition>
    static bool WaitFor(Condition done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // File names directly in the store folder, sorted.
    std::vector<std::string> StoreNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(StoreFolder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv appdata{"APPDATA", dir.Path().string()};
    testsupport::ScopedEnv cache_home{"XDG_CACHE_HOME", (dir / "cache").string()};
};

}  // namespace disktest
