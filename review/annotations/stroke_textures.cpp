#include "review/annotations/stroke_textures.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include <GL/gl.h>

#include "review/annotations/stroke_coverage.h"
#include "ui/toolkit/texture_upload.h"

namespace {

class KeyHash {
public:
    template <typename T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 1099511628211ull;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

PictureMapping MappingOf(const StrokeRasterView& view) {
    return {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y, view.flip_h, view.flip_v,
            view.rotation};
}

PixelRect ClipOf(const ImVec4& clip) {
    return {static_cast<int32_t>(std::floor(clip.x)), static_cast<int32_t>(std::floor(clip.y)),
            static_cast<int32_t>(std::ceil(clip.z)), static_cast<int32_t>(std::ceil(clip.w))};
}

}  // namespace

uint64_t StrokeTextureKey(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    KeyHash hash;
    for (const StrokePoint& point : stroke.points) {
        hash.Add(point.x);
        hash.Add(point.y);
        hash.Add(point.pressure);
    }
    hash.Add(stroke.points.size());
    hash.Add(stroke.size);
    hash.Add(stroke.feather);
    hash.Add(stroke.type);
    hash.Add(stroke.shape_type);
    for (float value : {view.picture_min.x, view.picture_min.y, view.picture_size.x, view.picture_size.y, clip.x, clip.y,
                        clip.z, clip.w})
        hash.Add(value);
    hash.Add(view.flip_h);
    hash.Add(view.flip_v);
    hash.Add(view.rotation);
    return hash.Value();
}

StrokeTextureCache::StrokeTextureCache(StrokeTextureHooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.upload) hooks_.upload = UploadRgbaTexture;
    if (!hooks_.release)
        hooks_.release = [](uint32_t texture) {
            const GLuint name = texture;
            glDeleteTextures(1, &name);
        };
}

StrokeTextureCache::~StrokeTextureCache() = default;  // textures die with the context at exit

std::optional<StrokeRaster> StrokeTextureCache::RasterFor(const Stroke& stroke, const StrokeRasterView& view,
                                                         const ImVec4& clip) {
    const uint64_t key = StrokeTextureKey(stroke, view, clip);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.last_used = frame_;
        if (found->second.texture == 0) return std::nullopt;
        return found->second.raster;
    }
    Entry entry;
    entry.last_used = frame_;
    const CoverageMask mask = RasterizeStrokeCoverage(stroke, MappingOf(view), ClipOf(clip));
    if (!mask.Empty()) {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(mask.w) * mask.h * 4, 255);
        for (std::size_t i = 0; i < mask.values.size(); ++i)
            rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::min(mask.values[i], 1.0f) * 255.0f));
        entry.texture = hooks_.upload(rgba, mask.w, mask.h);
        entry.raster = {reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry.texture)), static_cast<float>(mask.x),
                        static_cast<float>(mask.y), static_cast<float>(mask.w), static_cast<float>(mask.h)};
        ++built_;
        last_w_ = mask.w;
        last_h_ = mask.h;
    }
    entries_.emplace(key, entry);
    if (entry.texture == 0) return std::nullopt;
    return entry.raster;
}

void StrokeTextureCache::KeepIfKept(const Stroke& stroke, const StrokeRasterView& view, const ImVec4& clip) {
    auto found = entries_.find(StrokeTextureKey(stroke, view, clip));
    if (found != entries_.end()) found->second.last_used = frame_;
}

void StrokeTextureCache::Trim(uint64_t frame_count, uint64_t frames_kept) {
    // A second call in the frame would forget what the frame built so far.
    if (trimmed_ && frame_count == frame_) return;
    trimmed_ = true;
    frame_ = frame_count;
    built_at_trim_ = built_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.last_used + frames_kept >= frame_count) {
            ++it;
            continue;
        }
        if (it->second.texture != 0) hooks_.release(it->second.texture);
        it = entries_.erase(it);
    }
}

std::size_t StrokeTextureCache::kept() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : entries_) count += entry.texture != 0 ? 1 : 0;
    return count;
}

std::size_t StrokeTextureCache::kept_in_view() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : entries_) count += entry.texture != 0 && entry.last_used == frame_ ? 1 : 0;
    return count;
}

StrokeTextureCache& ViewerStrokeTextures() {
    static StrokeTextureCache cache;
    return cache;
}
