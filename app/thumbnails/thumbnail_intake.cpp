/*
 * Turns finished timeline and strip pictures into textures and files each with its owner, a
 * playlist row or track B's strip. For each picture the loops count it, skip an exact one that is
 * already held, upload the rest, and then store the texture or release it. The row mutex and the
 * strip's mutex are taken inside the helpers for one step at a time, so neither is held by this
 * code during an upload.
 */
#include "app/thumbnails/thumbnail_intake.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/thumbnails/frame_notices.h"  // KeepTimelineThumbnailPicture
#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "media/cache/texture_guard.h"
#include "model/grade_param_table.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/playlist_manager.h"

namespace {

// Which picture a finished thumbnail is, for asking whether it is held already.
// `target`: 0 the current row, 1 track B, 200 and above row target - 200.
struct TimelineThumbnailKey {
    // Compared only for targets of 200 and above; targets 0 and 1 are looked up by layer and frame
    // alone.
    std::string path;
    int32_t target = 0;
    int32_t frame = 0;
    int32_t layer = 0;
    bool exact = false;
};

uint32_t Upload(ThumbnailTextures& textures, int32_t width, int32_t height, int32_t gl_type,
                const std::vector<uint8_t>& pixels) {
    // The picture only points into `pixels`, so the vector must stay unchanged until the upload
    // returns.
    const ThumbnailPicture picture{width, height, gl_type, pixels.data(), pixels.size()};
    if (!IsUploadablePicture(picture)) return 0;
    return textures.Upload(picture);
}

// Hands the texture to its row under the row mutex. On true the row owns it; on false the caller
// still does and must release it.
bool SetRowThumbnailFrame(PlaylistManager& playlist, TimelineThumbnailMap& shown, const ThumbnailIntakeFacts& facts,
                          ReadyTimelineThumbnail& thumbnail, uint32_t texture) {
    // Tested before the cast, because -1 would turn into a huge unsigned index.
    if (thumbnail.row < 0) return false;
    const uint64_t index = static_cast<uint64_t>(thumbnail.row);
    std::lock_guard lock(playlist.RowMutex);
    // The manager refuses a row that is gone or shows other media now.
    const auto bytes =
        static_cast<int64_t>(ThumbnailPictureBytes(thumbnail.width, thumbnail.height, thumbnail.gl_type));
    if (!playlist.AddTimelineThumbnail(index, thumbnail.path, thumbnail.layer, thumbnail.frame, texture, bytes))
        return false;
    // The texture is shown whatever the budget says; only its ungraded copy is refused.
    KeepTimelineThumbnailPicture(playlist, index, thumbnail.layer, thumbnail.frame, std::move(thumbnail.kept_pixels),
                                 thumbnail.kept_width, thumbnail.kept_height);
    // The row owns the texture; the shown map only points at it.
    if (thumbnail.row == facts.current_row && thumbnail.layer == facts.layer_a)
        StoreTimelineTexture(shown, thumbnail.frame, texture);
    return true;
}

// A strip picture made for a clip that has left track B since it was asked for.
bool IsForAnotherClip(const ReadyStripThumbnail& thumbnail, const ThumbnailIntakeFacts& facts) {
    // A picture that carries no path cannot be compared, so it is let through.
    if (thumbnail.path.empty()) return false;
    return !SameThumbnailPath(thumbnail.path, facts.first_file_of_track_b);
}

// Makes paths that differ only in their separators compare equal; upper and lower case still count
// as different. It works on its own copy, so the caller's string stays as it was.
std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Reads the row's texture maps, so the caller must hold the row mutex.
bool RowHolds(const PlaylistItem& item, int32_t layer, int32_t frame) {
    const auto found = item.timeline_textures.find(layer);
    return found != item.timeline_textures.end() && found->second.count(frame) > 0;
}

// The row a playlist target names when it still shows the path, else the first row that does.
const PlaylistItem* RowOfTarget(const PlaylistManager& playlist, int32_t row, const std::string& path) {
    // The pointer returned leads into the playlist, so it is good only while the caller holds the
    // row mutex.
    const std::string wanted = WithForwardSlashes(path);
    if (row >= 0 && static_cast<uint64_t>(row) < playlist.size()) {
        const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (WithForwardSlashes(item.path) == wanted) return &item;
    }
    // Rows can move while a picture is being made: for target 205, row 5 is tried first, and only
    // when its path differs is the list searched from row 0.
    for (uint64_t index = 0; index < playlist.size(); ++index) {
        if (WithForwardSlashes(playlist.at(index).path) == wanted) return &playlist.at(index);
    }
    return nullptr;
}

// With row 3 current, a picture of row 3 gets target 0 and one of row 5 gets 205. A row of -1
// gives 199, which RowsHold turns back into -1, leaving only the search by path.
TimelineThumbnailKey KeyOf(const ReadyTimelineThumbnail& thumbnail, int32_t current_row) {
    const int32_t target = thumbnail.row == current_row ? 0 : 200 + thumbnail.row;
    return {thumbnail.path, target, thumbnail.frame, thumbnail.layer, thumbnail.exact};
}

// An empty size leaves the earlier value in place and avoids a division by zero; 1920 x 1080 gives
// about 1.78.
void NoteAspect(float& aspect, int32_t width, int32_t height) {
    if (width >= 1 && height >= 1) aspect = static_cast<float>(width) / static_cast<float>(height);
}

// B's ungraded pictures stay with the strip, so a grade change re-grades them.
void KeepStripPicture(TrackBTextures& strip, const ReadyStripThumbnail& thumbnail) {
    if (!AcceptKeptPixels("re-grade", thumbnail.kept_pixels, thumbnail.kept_width, thumbnail.kept_height)) return;
    // The strip's mutex covers the store of kept pictures as well as the textures; the re-grade
    // pass reads its store under the same mutex.
    std::lock_guard lock(strip.mutex);
    StoreThumbnailStrip(SharedThumbnailStripStore(), thumbnail.path, thumbnail.layer, thumbnail.frame,
                        thumbnail.kept_pixels, thumbnail.kept_height);
}

bool StripHolds(const TimelineThumbnailKey& key, TrackBTextures& strip) {
    std::lock_guard lock(strip.mutex);
    const auto layer = strip.layers.find(key.layer);
    return layer != strip.layers.end() && layer->second.count(key.frame) > 0;
}

bool RowsHold(const TimelineThumbnailKey& key, PlaylistManager& playlist, int32_t current_row) {
    // Held to the end, since RowOfTarget answers with a pointer into the playlist that is still
    // read below.
    std::lock_guard lock(playlist.RowMutex);
    if (key.target == 0) {
        if (current_row < 0 || static_cast<uint64_t>(current_row) >= playlist.size()) return false;
        return RowHolds(playlist.at(static_cast<uint64_t>(current_row)), key.layer, key.frame);
    }
    const int32_t row = key.target - 200;
    const PlaylistItem* item = RowOfTarget(playlist, row, key.path);
    return item != nullptr && RowHolds(*item, key.layer, key.frame);
}

}  // namespace

// Every entry counts as taken, but only one whose texture a row accepted counts as filed: of 8
// entries with 2 already held and 1 refused by its row, 8 are taken and 5 filed.
void FileTimelineThumbnails(PlaylistManager& playlist, TimelineThumbnailMap& shown,
                            std::vector<ReadyTimelineThumbnail> ready, const ThumbnailIntakeFacts& facts,
                            ThumbnailTextures& textures, ThumbnailIntakeResult& result) {
    const int32_t current = facts.current_row;
    for (ReadyTimelineThumbnail& thumbnail : ready) {
        ++result.timeline_taken;
        if (thumbnail.row == current) NoteAspect(result.aspect_a, thumbnail.width, thumbnail.height);
        // Asked before the upload, so a repeat costs no texture. A picture that is not exact goes
        // on even when the frame is held, and so can replace what is there.
        if (thumbnail.exact && RowsHold(KeyOf(thumbnail, current), playlist, current)) continue;
        const uint32_t texture =
            Upload(textures, thumbnail.width, thumbnail.height, thumbnail.gl_type, thumbnail.pixels);
        if (texture == 0) continue;
        if (SetRowThumbnailFrame(playlist, shown, facts, thumbnail, texture)) {
            ++result.timeline_filed;
            result.timeline_rows_filed.push_back(thumbnail.row);
        } else {
            // No row took the texture, so this is the last place that knows its name and can
            // release it.
            DeleteUnownedTexture(textures, texture);
        }
    }
}

void FileStripThumbnails(TrackBTextures& strip, std::vector<ReadyStripThumbnail> ready,
                         const ThumbnailIntakeFacts& facts, ThumbnailTextures& textures,
                         ThumbnailIntakeResult& result) {
    for (const ReadyStripThumbnail& thumbnail : ready) {
        ++result.strip_taken;
        // Comes before the aspect is noted, so a late picture of the previous clip cannot set
        // track B's aspect.
        if (IsForAnotherClip(thumbnail, facts)) continue;
        NoteAspect(result.aspect_b, thumbnail.width, thumbnail.height);
        const TimelineThumbnailKey key{thumbnail.path, 1, thumbnail.frame, thumbnail.layer, thumbnail.exact};
        if (key.exact && StripHolds(key, strip)) continue;
        const uint32_t texture = Upload(textures, thumbnail.width, thumbnail.height, kGlUnsignedByte, thumbnail.pixels);
        if (texture == 0) continue;
        AdoptTexture(texture,
                     static_cast<int64_t>(ThumbnailPictureBytes(thumbnail.width, thumbnail.height, kGlUnsignedByte)));
        // The new texture takes its place first and the ones it pushed out are freed afterwards,
        // so the strip is not left naming a freed texture.
        for (const uint32_t replaced : StoreStripTexture(strip, thumbnail.layer, thumbnail.frame, texture)) {
            FreeTrackBTexture(replaced);
        }
        KeepStripPicture(strip, thumbnail);
        // The picture is filed even when its grade is out of date. The flag only tells the caller,
        // and once set it stays set for the rest of the pass.
        if (facts.grade_b != nullptr && GradeDiffers(thumbnail.grade, *facts.grade_b)) result.strip_behind_grade = true;
        ++result.strip_filed;
    }
}
