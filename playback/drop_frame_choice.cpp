/*
 * Settles the drop-frame question in a fixed order: the rate first, then the clip's own flag, then
 * the fallback. Flags come from an installed reader and are cached by path key behind one mutex,
 * which is released while the reader runs. Two threads may therefore read the same clip at once,
 * and the later result is the one kept.
 */
#include "playback/drop_frame_choice.h"

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "foundation/paths.h"
#include "playback/playlist_access.h"

namespace {

struct ClipFlagCache {
    std::mutex mutex;
    std::function<int32_t(const std::string&)> reader;
    std::unordered_map<std::string, int32_t> flags;  // by path key
};

ClipFlagCache& Cache() {
    static ClipFlagCache cache;
    return cache;
}

}  // namespace

int32_t ClipDropFrameFlag(const std::string& path) {
    if (path.empty()) return -1;
    const std::string key = NormalizePathKey(path);
    ClipFlagCache& cache = Cache();
    std::function<int32_t(const std::string&)> reader;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.flags.find(key);
        if (found != cache.flags.end()) return found->second;
        reader = cache.reader;
    }
    // Nothing is cached here, so having no reader is not remembered as an answer about the clip.
    if (!reader) return -1;
    // Read outside the lock: the store takes its own lock.
    int32_t flag = reader(path);
    // Any other value counts as "does not say", and that answer is cached too, so the reader is
    // not asked again each time.
    if (flag != 0 && flag != 1) flag = -1;
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.flags[key] = flag;
    return flag;
}

void SetClipDropFrameReader(std::function<int32_t(const std::string& path)> reader) {
    ClipFlagCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.reader = std::move(reader);
    cache.flags.clear();
}

void ForgetClipDropFrameFlags() {
    ClipFlagCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.flags.clear();
}

bool IsDropFrameRate(double fps) {
    // The tolerance keeps whole rates out: 30 is about 0.03 away from 30000/1001.
    return std::fabs(fps - 30000.0 / 1001.0) < 0.01 || std::fabs(fps - 60000.0 / 1001.0) < 0.01;
}

bool DropFrameChoice(double fps, int32_t clip_flag, bool fallback) {
    if (!IsDropFrameRate(fps)) return false;
    if (clip_flag == 1) return true;
    if (clip_flag == 0) return false;
    return fallback;
}

bool UseDropFrameTimecode(double fps, bool fallback) {
    // Tested before the lookup so that other rates never cost a read of the clip's flag.
    if (!IsDropFrameRate(fps)) return false;
    return DropFrameChoice(fps, ClipDropFrameFlag(CurrentRowMediaPath()), fallback);
}
