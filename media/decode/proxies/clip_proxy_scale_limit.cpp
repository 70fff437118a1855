#include "media/decode/proxies/clip_proxy_scale_limit.h"

#include <mutex>
#include <unordered_map>

#include "media/readers/image_sequence.h"  // ClipPathKey

namespace {

struct ScaleLimits {
    std::mutex mutex;
    std::unordered_map<std::string, float> limits;
};

ScaleLimits& Limits() {
    static auto* const limits = new ScaleLimits();
    return *limits;
}

}  // namespace

float ClipProxyScaleLimit(const std::string& clip_key) {
    std::lock_guard<std::mutex> lock(Limits().mutex);
    const auto found = Limits().limits.find(clip_key);
    return found == Limits().limits.end() ? 1.0f : found->second;
}

void SetClipProxyScaleLimit(const std::string& clip_key, float limit) {
    std::lock_guard<std::mutex> lock(Limits().mutex);
    if (limit >= 1.0f) {
        Limits().limits.erase(clip_key);
        return;
    }
    Limits().limits[clip_key] = limit;
}

void ClearClipProxyScaleLimits() {
    std::lock_guard<std::mutex> lock(Limits().mutex);
    Limits().limits.clear();
}

float SlowDecodeProxyLimit(const std::string& path) { return ClipProxyScaleLimit(ClipPathKey(path)); }
