#include "app/thumbnails/thumbnail_intake.h"

#include <algorithm>
#include <mutex>

#include "app/thumbnails/frame_notices.h"  // KeepTimelineThumbnailPicture
#include "app/thumbnails/thumbnail_strips.h"
#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/playlist_manager.h"

namespace {

uint32_t Upload(const ThumbnailTextureHooks& textures, int32_t width, int32_t height, int32_t gl_type,
                const std::vector<uint8_t>& pixels) {
    if (!textures.upload) return 0;
    const ThumbnailPicture picture{width, height, gl_type, pixels.data(), pixels.size()};
    if (!IsUploadablePicture(picture)) return 0;
    return textures.upload(picture);
}

bool SetRowThumbnailFrame(PlaylistManager& playlist, TimelineThumbnailMap& shown, const ThumbnailIntakeHooks& hooks,
                           const ReadyTimelineThumbnail& thumbnail, uint32_t texture) {
    if (thumbnail.row < 0) return false;
    const uint64_t index = static_cast<uint64_t>(thumbnail.row);
    std::lock_guard lock(playlist.RowMutex);
    // The manager refuses a row that is gone or shows other media now.
    if (!playlist.AddTimelineThumbnail(index, thumbnail.path, thumbnail.layer, thumbnail.frame, texture)) return false;
    KeepTimelineThumbnailPicture(playlist.at(index), thumbnail.layer, thumbnail.frame, thumbnail.kept_pixels,
                                 thumbnail.kept_width, thumbnail.kept_height);
    const int32_t current = hooks.current_row ? hooks.current_row() : -1;
    const int32_t layer_a = hooks.track_layer ? hooks.track_layer(0) : 0;
    // The row owns the texture; the shown map only points at it.
    if (thumbnail.row == current && thumbnail.layer == layer_a) StoreTimelineTexture(shown, thumbnail.frame, texture);
    return true;
}

// A strip picture made for a clip that has left track B since it was asked for.
bool IsForAnotherClip(const ReadyStripThumbnail& thumbnail, const ThumbnailIntakeHooks& hooks) {
    if (thumbnail.path.empty()) return false;
    const std::string first = hooks.first_file_of_track_b ? hooks.first_file_of_track_b() : std::string();
    return !SameThumbnailPath(thumbnail.path, first);
}

std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool RowHolds(const PlaylistItem& item, int32_t layer, int32_t frame) {
    const auto found = item.timeline_textures.find(layer);
    return found != item.timeline_textures.end() && found->second.count(frame) > 0;
}

// The row a playlist target names when it still shows the path, else the first row that does.
const PlaylistItem* RowOfTarget(const PlaylistManager& playlist, int32_t row, const std::string& path) {
    const std::string wanted = WithForwardSlashes(path);
    if (row >= 0 && static_cast<uint64_t>(row) < playlist.size()) {
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (WithForwardSlashes(item.path) == wanted) return &item;
    }
    for (uint64_t index = 0; index < playlist.size(); ++index) {
        if (WithForwardSlashes(playlist.at(index).path) == wanted) return &playlist.at(index);
    }
    return nullptr;
}

TimelineThumbnailKey KeyOf(const ReadyTimelineThumbnail& thumbnail, int32_t current_row) {
    const int32_t target = thumbnail.row == current_row ? 0 : 200 + thumbnail.row;
    return {thumbnail.path, target, thumbnail.frame, thumbnail.layer, thumbnail.exact};
}

void NoteAspect(const ThumbnailIntakeHooks& hooks, int32_t track, int32_t width, int32_t height) {
    if (hooks.note_aspect && width >= 1 && height >= 1)
        hooks.note_aspect(track, static_cast<float>(width) / static_cast<float>(height));
}

bool StripHolds(const TimelineThumbnailKey& key, TrackBTextures& strip) {
    std::lock_guard lock(strip.mutex);
    const auto layer = strip.layers.find(key.layer);
    return layer != strip.layers.end() && layer->second.count(key.frame) > 0;
}

bool RowsHold(const TimelineThumbnailKey& key, PlaylistManager& playlist, int32_t current_row) {
    std::lock_guard lock(playlist.RowMutex);
    if (key.target == 0) {
        if (current_row < 0 || static_cast<uint64_t>(current_row) >= playlist.size()) return false;
        return RowHolds(playlist.at(static_cast<uint64_t>(current_row)), key.layer, key.frame);
    }
    const int32_t row = key.target < 200 ? key.target - 100 : key.target - 200;
    const PlaylistItem* item = RowOfTarget(playlist, row, key.path);
    return item != nullptr && RowHolds(*item, key.layer, key.frame);
}

}  // namespace

bool TimelineThumbAlreadyStored(const TimelineThumbnailKey& key, PlaylistManager& playlist, TrackBTextures& strip,
                                int32_t current_row) {
    if (!key.exact) return false;
    return key.target == 1 ? StripHolds(key, strip) : RowsHold(key, playlist, current_row);
}

void TakeTimelineThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown,
                            const ThumbnailIntakeHooks& hooks, ThumbnailIntakeResult& result, int32_t budget) {
    if (!hooks.take_timeline) return;
    for (int32_t taken = 0; taken < budget; ++taken) {
        std::optional<ReadyTimelineThumbnail> thumbnail = hooks.take_timeline();
        if (!thumbnail) return;
        ++result.timeline_taken;
        const int32_t current = hooks.current_row ? hooks.current_row() : -1;
        if (thumbnail->row == current) NoteAspect(hooks, 0, thumbnail->width, thumbnail->height);
        if (thumbnail->exact && RowsHold(KeyOf(*thumbnail, current), playlist, current)) continue;
        const uint32_t texture =
            Upload(hooks.textures, thumbnail->width, thumbnail->height, thumbnail->gl_type, thumbnail->pixels);
        if (texture == 0) continue;
        if (SetRowThumbnailFrame(playlist, shown, hooks, *thumbnail, texture)) {
            ++result.timeline_filed;
        } else {
            DeleteUnownedTexture(hooks.textures, texture);
        }
    }
}

void TakeStripThumbnails(TrackBTextures& strip, const ThumbnailIntakeHooks& hooks, ThumbnailIntakeResult& result,
                         int32_t budget) {
    if (!hooks.take_strip) return;
    for (int32_t taken = 0; taken < budget; ++taken) {
        std::optional<ReadyStripThumbnail> thumbnail = hooks.take_strip();
        if (!thumbnail) return;
        ++result.strip_taken;
        if (IsForAnotherClip(*thumbnail, hooks)) continue;
        NoteAspect(hooks, 1, thumbnail->width, thumbnail->height);
        const TimelineThumbnailKey key{thumbnail->path, 1, thumbnail->frame, thumbnail->layer, thumbnail->exact};
        if (key.exact && StripHolds(key, strip)) continue;
        const uint32_t texture =
            Upload(hooks.textures, thumbnail->width, thumbnail->height, kGlUnsignedByte, thumbnail->pixels);
        if (texture == 0) continue;
        AdoptTexture(texture);
        for (const uint32_t replaced : StoreStripTexture(strip, thumbnail->layer, thumbnail->frame, texture)) {
            FreeTrackBTexture(replaced);
        }
        if (hooks.keep_strip_picture) hooks.keep_strip_picture(*thumbnail);
        {
            std::lock_guard lock(strip.mutex);
            if (thumbnail->generation != strip.generation) strip.stale = true;
        }
        ++result.strip_filed;
    }
}

ThumbnailIntakeResult TakeReadyThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown, TrackBTextures& strip,
                                          const ThumbnailIntakeHooks& hooks) {
    ThumbnailIntakeResult result;
    TakeTimelineThumbnails(playlist, shown, hooks, result);
    TakeStripThumbnails(strip, hooks, result);
    return result;
}
