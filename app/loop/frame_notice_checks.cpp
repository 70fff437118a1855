/*
 * Bounds-checked lookups into a track's shared frame list decide whether a path is still what the
 * track shows at a frame; a non-empty movie path takes precedence over the list. Replaced textures
 * are handled in two steps: CollectReplacedTextures writes the new id into the maps and returns
 * the ids it displaced, then TexturesToRelease filters those against the whole index. The filter
 * has to run after the write, since before it the index would still hold the old id and count it
 * as in use.
 */
#include "app/loop/frame_notice_checks.h"

#include <algorithm>
#include <unordered_set>

#include "media/cache/texture_guard.h"

namespace {

constexpr const char* kTrackBUseLabel = "track B";

// A null list fails first, so size() is not called on it, and callers may index the list right
// after a true result.
bool InRange(const FrameFileList& list, int32_t index) {
    return list && index >= 0 && static_cast<size_t>(index) < list->size();
}

std::unordered_set<uint32_t> TexturesInUse(const LayerTextureIndex& index) {
    std::unordered_set<uint32_t> in_use;
    for (const auto& [layer, frames] : index) {
        for (const auto& [frame, texture] : frames) in_use.insert(texture);
    }
    return in_use;
}

}  // namespace

bool IsFramePathAt(const FrameFileList& list, int32_t index, const std::string& path) {
    return InRange(list, index) && (*list)[static_cast<size_t>(index)] == path;
}

std::string FramePathAt(const FrameFileList& list, int32_t index) {
    return InRange(list, index) ? (*list)[static_cast<size_t>(index)] : std::string();
}

std::string ShownSourceAt(const std::string& movie_path, const FrameFileList& list, int32_t frame) {
    return movie_path.empty() ? FramePathAt(list, frame) : movie_path;
}

bool NoticeMatchesShownClip(const std::string& movie_path, const FrameFileList& list, int32_t frame,
                            const std::string& path) {
    if (!movie_path.empty()) return path == movie_path;
    return IsFramePathAt(list, frame, path);
}

std::vector<uint32_t> CollectReplacedTextures(FrameValueMap& layer, FrameValueMap& protected_map, bool shown_layer,
                                              int32_t frame, uint32_t texture) {
    std::vector<uint32_t> replaced;
    auto step = [&](FrameValueMap& map) {
        const auto found = map.find(frame);
        if (found != map.end()) {
            const uint32_t old = found->second;
            // When a shown layer and the protected map both hold 3 for the frame and 5 arrives, 3
            // is met twice but listed once.
            if (old != texture && old != 0 && std::find(replaced.begin(), replaced.end(), old) == replaced.end())
                replaced.push_back(old);
        }
        map[frame] = texture;
    };
    step(layer);
    if (shown_layer) step(protected_map);
    if (!shown_layer) {
        const auto still = protected_map.find(frame);
        // If a hidden layer and the protected map both held 7 here, 7 was collected above and is
        // taken off again.
        if (still != protected_map.end()) std::erase(replaced, still->second);
    }
    return replaced;
}

std::vector<uint32_t> TexturesToRelease(const std::vector<uint32_t>& replaced, const LayerTextureIndex& index,
                                        const std::set<uint32_t>& protected_ids) {
    // Built once, so each replaced id costs one hash lookup and not a walk through all layers.
    const std::unordered_set<uint32_t> in_use = TexturesInUse(index);
    std::set<uint32_t> release;
    for (const uint32_t id : replaced) {
        if (id == 0 || in_use.count(id) > 0 || protected_ids.count(id) > 0) continue;
        release.insert(id);
    }
    return {release.begin(), release.end()};
}

void FreeTrackBTexture(uint32_t texture) { ReleaseGuardedTexture(texture, kTrackBUseLabel); }
