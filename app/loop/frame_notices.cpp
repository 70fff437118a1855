/*
 * Two queues of worker results are turned into GL textures, one element per call. A picture notice
 * passes a relevance test, publishes its aspect, is skipped if already up, and is then uploaded
 * and placed with a row or track B's strip. A card is classed first, then dropped, asked for
 * again, or uploaded for an import entry or a row. RowMutex is held from the row lookup to the
 * placement, so row indexes stay valid, and the hooks called in that span run under the lock. A
 * notice texture that finds no place is deleted before the lock is let go.
 */
#include "app/loop/frame_notices.h"

#include <mutex>

#include "app/loop/main_loop_state.h"
#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/playlist_manager.h"

namespace {

constexpr const char* kTrackBTextureTag = "track B";
constexpr const char* kCardTextureTag = "playlist card";

// Goes straight to the delete hook and bypasses the texture guard, so it is meant for ids that
// were not passed to AdoptTexture here.
void DeleteUnowned(const ThumbnailTextureHooks& textures, uint32_t texture) {
    if (texture != 0 && textures.delete_texture) textures.delete_texture(texture);
}

// A missing hook, missing pixels and a refused picture all give 0, which callers take as nothing
// to place. The picture only points into the pixel vector, so the vector must outlive the upload
// call.
uint32_t UploadRgba8(const ThumbnailTextureHooks& textures, int32_t width, int32_t height,
                     const std::vector<uint8_t>* pixels) {
    if (!textures.upload || pixels == nullptr) return 0;
    ThumbnailPicture picture{width, height, kGlUnsignedByte, pixels->data(), pixels->size()};
    if (!IsUploadablePicture(picture)) return 0;
    return textures.upload(picture);
}

std::string TrackSourceAt(const FrameNoticeHooks& hooks, int32_t track, int32_t frame) {
    return hooks.track_source_at ? hooks.track_source_at(track, frame) : std::string();
}

int32_t TrackLayer(const FrameNoticeHooks& hooks, int32_t track) {
    return hooks.track_layer ? hooks.track_layer(track) : 0;
}

// The -1 of a missing hook fails RowExists, so it reads as no current row.
int32_t CurrentRow(const FrameNoticeHooks& hooks) { return hooks.current_row ? hooks.current_row() : -1; }

bool RowExists(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

bool ShowsTrackSource(const FrameNotice& notice, const FrameNoticeHooks& hooks, int32_t track) {
    const std::string source = TrackSourceAt(hooks, track, notice.frame);
    // An empty source means the track shows nothing at this frame or has no hook, and it must not
    // match a notice, even one with an empty path.
    return !source.empty() && SameThumbnailPath(notice.path, source);
}

// A track-A picture counts only while its row is still the one on screen: a
// notice asked for before the user switched rows must not land on the new row.
bool IsRelevant(const FrameNotice& notice, const MainLoopState& state, const PlaylistManager& playlist,
                const FrameNoticeHooks& hooks) {
    // Row notices are let through unchecked because RowShowing searches for their media at
    // placement.
    if (notice.target >= kNoticeRowBase) return true;
    if (notice.target == kNoticeTrackB) return ShowsTrackSource(notice, hooks, kNoticeTrackB);
    if (notice.target != kNoticeTrackA || !ShowsTrackSource(notice, hooks, kNoticeTrackA)) return false;
    // The path may already match while switch_state is 2, yet track A pictures are still dropped
    // then.
    if (state.switch_state == 2) return false;
    const int32_t current = CurrentRow(hooks);
    if (notice.row != current || !RowExists(playlist, current)) return false;
    // The index alone does not identify a row, as another row may have taken that position since
    // the request; the path recorded with the request settles it.
    return SameThumbnailPath(notice.row_path, playlist.at(static_cast<uint64_t>(current)).path);
}

void PublishAspect(const FrameNotice& notice, const FrameNoticeHooks& hooks) {
    // Row targets have no track aspect to publish, and sizes below 1 are left out so the division
    // never meets a zero height. A 1920 by 1080 source gives about 1.78.
    if (notice.target >= kNoticeRowBase || notice.source_width < 1 || notice.source_height < 1) return;
    if (hooks.publish_aspect) {
        hooks.publish_aspect(notice.target,
                             static_cast<float>(notice.source_width) / static_cast<float>(notice.source_height));
    }
}

// Files the texture as the row's timeline thumbnail of the notice's frame and
// keeps its ungraded pixels; false when the row refused it.
bool FileWithRow(PlaylistManager& playlist, uint64_t index, const FrameNotice& notice, uint32_t texture) {
    const std::string row_path = playlist.at(index).path;
    // The pixels are kept only once the row has accepted the texture, so a refused picture leaves
    // the row's kept pixels as they were.
    if (!playlist.AddTimelineThumbnail(index, row_path, notice.layer, notice.frame, texture)) return false;
    KeepTimelineThumbnailPicture(playlist.at(index), notice.layer, notice.frame, notice.kept_pixels,
                                 notice.kept_width, notice.kept_height);
    return true;
}

// The named row when it still shows the notice's media, else the first row
// that does.
std::optional<uint64_t> RowShowing(const PlaylistManager& playlist, int32_t row, const std::string& path) {
    // The named row is tried first so that, when two rows hold the same media, the one asked for
    // gets the picture. The scan below finds a row that has moved since.
    if (RowExists(playlist, row) && SameThumbnailPath(playlist.at(static_cast<uint64_t>(row)).path, path)) {
        return static_cast<uint64_t>(row);
    }
    for (uint64_t index = 0; index < playlist.size(); ++index) {
        if (SameThumbnailPath(playlist.at(index).path, path)) return index;
    }
    return std::nullopt;
}

bool PlaceRowPicture(PlaylistManager& playlist, const FrameNotice& notice, uint32_t texture) {
    const auto index = RowShowing(playlist, NoticeRow(notice.target), notice.path);
    return index && FileWithRow(playlist, *index, notice, texture);
}

bool PlaceTrackBPicture(const FrameNotice& notice, const FrameNoticeHooks& hooks, uint32_t texture) {
    // Both refusals come before AdoptTexture, which leaves the texture with the caller to delete.
    if (!hooks.store_strip_texture || TrackLayer(hooks, kNoticeTrackB) != notice.layer) return false;
    // From here on the function returns true, so the caller does not delete a texture that has
    // been adopted.
    AdoptTexture(texture);
    for (const uint32_t replaced : hooks.store_strip_texture(notice.layer, notice.frame, texture)) {
        // If the strip hands back the id just stored, releasing it would free the texture now in
        // use.
        if (replaced != texture) ReleaseGuardedTexture(replaced, kTrackBTextureTag);
    }
    if (hooks.keep_strip_picture) hooks.keep_strip_picture(notice);
    // A picture made under another strip generation is still shown, and a re-grade is asked for to
    // bring it up to date.
    if (hooks.strip_generation && hooks.request_regrade && notice.strip_generation != hooks.strip_generation()) {
        hooks.request_regrade();
    }
    return true;
}

bool PlaceTrackAPicture(PlaylistManager& playlist, const FrameNotice& notice, const FrameNoticeHooks& hooks,
                        uint32_t texture) {
    const int32_t current = CurrentRow(hooks);
    // IsRelevant does not look at the layer, so a picture of a layer the track no longer shows is
    // refused here.
    if (TrackLayer(hooks, kNoticeTrackA) != notice.layer || !RowExists(playlist, current)) return false;
    return FileWithRow(playlist, static_cast<uint64_t>(current), notice, texture);
}

void HandlePictureNotice(const FrameNotice& notice, const MainLoopState& state, PlaylistManager& playlist,
                         const FrameNoticeHooks& hooks) {
    std::lock_guard lock(playlist.RowMutex);
    if (!IsRelevant(notice, state, playlist, hooks)) return;
    // Comes before the already-present test, so a repeated picture still publishes its aspect.
    PublishAspect(notice, hooks);
    // Tested before the upload, so a picture that is already up costs no new texture.
    if (hooks.picture_already_present && hooks.picture_already_present(notice)) return;
    const uint32_t texture = UploadRgba8(hooks.textures, notice.width, notice.height, notice.pixels.get());
    if (texture == 0) return;
    bool placed = false;
    if (notice.target >= kNoticeRowBase) {
        placed = PlaceRowPicture(playlist, notice, texture);
    } else if (notice.target == kNoticeTrackB) {
        placed = PlaceTrackBPicture(notice, hooks, texture);
    } else {
        // IsRelevant passes only row targets, track B and track A, so what is left here is track
        // A.
        placed = PlaceTrackAPicture(playlist, notice, hooks, texture);
    }
    if (!placed) DeleteUnowned(hooks.textures, texture);
}

void WriteVerbose(const ThumbnailCardHooks& hooks, const std::string& line) {
    if (hooks.verbose_log) {
        hooks.verbose_log(line);
    } else {
        WriteVerboseLog(line);
    }
}

void PlaceImportEntryCard(const ThumbnailResult& card, const ThumbnailCardHooks& hooks) {
    if (!hooks.swap_import_texture) return;
    const uint32_t texture = UploadRgba8(hooks.textures, card.width, card.height, &card.pixels);
    if (texture == 0) return;
    // The entry is dereferenced without a test: call this only for a card that DecideCardResultUse
    // classed as kTrackBEntry.
    const uint32_t previous = hooks.swap_import_texture(*TrackBThumbnailEntry(card.row), texture);
    if (previous != texture) DeleteUnowned(hooks.textures, previous);
}

bool AnotherRowShowsCard(const PlaylistManager& playlist, uint64_t index, uint32_t texture) {
    for (uint64_t other = 0; other < playlist.size(); ++other) {
        if (other != index && playlist.at(other).thumb_texture == texture) return true;
    }
    return false;
}

// The three fields change together. Without acceptable pixels they are cleared, so the pixels of
// an earlier card do not stay beside the new texture.
void KeepCardPixels(PlaylistItem& row, const ThumbnailResult& card) {
    if (!card.kept_pixels.empty() &&
        AcceptKeptPixels("card", card.kept_pixels, card.kept_width, card.kept_height)) {
        row.thumb_pixels = card.kept_pixels;
        row.thumb_width = card.kept_width;
        row.thumb_height = card.kept_height;
        return;
    }
    row.thumb_pixels.clear();
    row.thumb_width = 0;
    row.thumb_height = 0;
}

void PlaceRowCard(PlaylistManager& playlist, uint64_t index, const ThumbnailResult& card,
                  const ThumbnailCardHooks& hooks) {
    uint32_t texture = UploadRgba8(hooks.textures, card.width, card.height, &card.pixels);
    // A failed upload leaves the row's old card texture and pixels in place.
    if (texture == 0) return;
    // Each hook's return value becomes the texture for the next step, so a hook has to return the
    // id it wants the row to hold.
    if (hooks.note_thumbnail_dump_card) texture = hooks.note_thumbnail_dump_card(card.row, texture);
    if (hooks.queue_row_thumb) texture = hooks.queue_row_thumb(card.row, texture);
    PlaylistItem& row = playlist.at(index);
    const uint32_t previous = row.thumb_texture;
    row.thumb_texture = texture;
    AdoptTexture(texture);
    // With texture 8 on rows 2 and 5, replacing it on row 2 keeps it alive and replacing it on row
    // 5 later releases it. The test for 0 spares the scan when the row had no card.
    if (ReleaseOldCardTexture(previous, texture, previous != 0 && AnotherRowShowsCard(playlist, index, previous)))
        ReleaseGuardedTexture(previous, kCardTextureTag);
    WriteVerbose(hooks, "[Thumbs] card published for " + card.path);
    KeepCardPixels(row, card);
}

void HandleCard(const ThumbnailResult& card, PlaylistManager& playlist, const ThumbnailCardHooks& hooks) {
    // Read before RowMutex is taken, so this hook runs outside the lock.
    const size_t import_entries = hooks.import_list_size ? hooks.import_list_size() : 0;
    std::lock_guard lock(playlist.RowMutex);
    const bool row_exists = RowExists(playlist, card.row);
    // Points into the playlist, so it is good only under the lock. The request-again and upload
    // cases use the row without another test, which relies on their being chosen only when this is
    // not null.
    const std::string* row_path = row_exists ? &playlist.at(static_cast<uint64_t>(card.row)).path : nullptr;
    switch (DecideCardResultUse(card, import_entries, row_path)) {
    case CardResultUse::kDrop: return;
    case CardResultUse::kTrackBEntry: PlaceImportEntryCard(card, hooks); return;
    case CardResultUse::kRequestAgain:
        // The row holds another clip now: its own card is asked for instead.
        if (hooks.queue_row_path_request && !row_path->empty()) hooks.queue_row_path_request(card.row, *row_path);
        return;
    case CardResultUse::kUpload: PlaceRowCard(playlist, static_cast<uint64_t>(card.row), card, hooks); return;
    }
}

}  // namespace

int32_t NoticeRow(int32_t target) {
    // Targets 103 and 203 both name row 3. The first range ends at 199, so it can name rows 0 to
    // 99 only.
    if (target < kNoticeRowBase) return -1;
    return target < kNoticeRowSecondBase ? target - kNoticeRowBase : target - kNoticeRowSecondBase;
}

bool HandleNextFrameNotice(const MainLoopState& state, PlaylistManager& playlist, const FrameNoticeHooks& hooks) {
    std::optional<FrameNotice> notice = hooks.take_next ? hooks.take_next() : std::nullopt;
    if (!notice) return false;
    // Needs neither the lock nor an upload. It returns true even without a hook, because an
    // element was taken and the drain may go on.
    if (notice->index_only) {
        if (hooks.note_frame_in_cache) hooks.note_frame_in_cache(*notice);
        return true;
    }
    HandlePictureNotice(*notice, state, playlist, hooks);
    return true;
}

bool ReleaseOldCardTexture(uint32_t old_texture, uint32_t new_texture, bool other_row_uses_old) {
    return old_texture != 0 && old_texture != new_texture && !other_row_uses_old;
}

bool HandleNextThumbnailCard(PlaylistManager& playlist, const ThumbnailCardHooks& hooks) {
    std::optional<ThumbnailResult> card = hooks.take_next ? hooks.take_next() : std::nullopt;
    if (!card) return false;
    HandleCard(*card, playlist, hooks);
    return true;
}

void KeepTimelineThumbnailPicture(PlaylistItem& row, int32_t layer, int32_t frame, const std::vector<float>& pixels,
                                  int32_t width, int32_t height) {
    // Refused pixels leave an earlier picture of this layer and frame, and its byte count,
    // untouched.
    if (!AcceptKeptPixels("timeline", pixels, width, height)) return;
    std::vector<float>& kept = row.kept_thumb_pixels[layer][frame];
    // The old size has to be subtracted before the assignment replaces it; a new frame starts as
    // an empty vector and subtracts 0. A 160 by 90 picture holds 57600 floats and adds 230400
    // bytes.
    row.kept_thumb_bytes -= static_cast<int64_t>(kept.size()) * 4;
    kept = pixels;
    row.kept_thumb_bytes += static_cast<int64_t>(kept.size()) * 4;
    row.kept_thumb_sizes[layer][frame] = {width, height};
}
