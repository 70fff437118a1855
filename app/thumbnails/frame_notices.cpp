/*
 * Puts finished thumbnail pictures in place and tells whether the screen must be drawn again.
 * HandleThumbnailCard holds the rows' lock while it decides what a card is for and uploads it, and
 * its HandledCard later feeds PicturesChangeScreen. Timeline pictures take their own way in and
 * are stored with their rows within a byte budget.
 */
#include "app/thumbnails/frame_notices.h"

#include <mutex>
#include <utility>

#include "foundation/debug_log.h"
#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/import_directory.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_cache.h"  // kKeptThumbnailBytesLimit

namespace {

constexpr const char* kCardTextureTag = "playlist card";

// 0 means no texture was made; callers then leave the picture already shown in place.
uint32_t UploadRgba8(ThumbnailTextures& textures, int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
    ThumbnailPicture picture{width, height, kGlUnsignedByte, pixels.data(), pixels.size()};
    if (!IsUploadablePicture(picture)) return 0;
    return textures.Upload(picture);
}

bool RowExists(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
}

void PlaceImportEntryCard(const ThumbnailResult& card, ImportDirectoryState& import, ThumbnailTextures& textures) {
    const uint32_t texture = UploadRgba8(textures, card.width, card.height, card.pixels);
    if (texture == 0) return;
    const uint32_t previous = SwapImportDirectoryTexture(import, *TrackBThumbnailEntry(card.row), texture);
    // The swap hands back the texture that is no longer used. If that is the new one itself, it
    // must not be deleted.
    if (previous != texture) DeleteUnownedTexture(textures, previous);
}

// Rows can share one texture, so the others are searched before it is freed. The caller holds the
// rows' lock.
bool AnotherRowShowsCard(const PlaylistManager& playlist, uint64_t index, uint32_t texture) {
    for (uint64_t other = 0; other < playlist.size(); ++other) {
        if (other != index && playlist.at(other).thumb_texture == texture) return true;
    }
    return false;
}

// The card's ungraded picture moves to its row: a copy would be made under
// the rows' lock, and freeing the worker's buffer on the main thread waits
// for that worker's heap, which a busy machine can leave locked for tens of
// milliseconds.
void KeepCardPixels(PlaylistItem& row, ThumbnailResult& card) {
    if (!card.kept_pixels.empty() && AcceptKeptPixels("card", card.kept_pixels, card.kept_width, card.kept_height)) {
        row.thumb_pixels = std::move(card.kept_pixels);
        row.thumb_width = card.kept_width;
        row.thumb_height = card.kept_height;
        return;
    }
    // The former pixels go even when the new ones are refused; otherwise the row would pair the
    // new texture with the pixels of an older card.
    row.thumb_pixels.clear();
    row.thumb_width = 0;
    row.thumb_height = 0;
}

bool PlaceRowCard(PlaylistManager& playlist, uint64_t index, ThumbnailResult& card, ThumbnailTextures& textures) {
    const uint32_t texture = UploadRgba8(textures, card.width, card.height, card.pixels);
    // The upload comes first, so a failure leaves the row's texture and kept pixels untouched.
    if (texture == 0) return false;
    PlaylistItem& row = playlist.at(index);
    const uint32_t previous = row.thumb_texture;
    row.thumb_texture = texture;
    AdoptTexture(texture, static_cast<int64_t>(card.pixels.size()));
    // The search through the rows is skipped when there was no texture before.
    if (ReleaseOldCardTexture(previous, texture, previous != 0 && AnotherRowShowsCard(playlist, index, previous)))
        ReleaseGuardedTexture(previous, kCardTextureTag);
    WriteVerboseLog("[Thumbs] card published for " + card.path);
    KeepCardPixels(row, card);
    return true;
}

// Whether placing the card changed anything a window may be showing.
bool CardChangesScreen(const HandledCard& handled, const std::function<bool(int32_t)>& row_shown) {
    switch (handled.use) {
        case CardResultUse::kDrop:
        case CardResultUse::kRequestAgain: return false;
        case CardResultUse::kTrackBEntry: return true;  // the import list draws every entry it holds
        // Without a row_shown function the row counts as visible, which costs a redraw at worst.
        case CardResultUse::kUpload: return !row_shown || row_shown(handled.row);
    }
    return true;
}

}  // namespace

// With old 7 and new 9, texture 7 is released unless another row still shows it. An old 0 means
// there is nothing to release.
bool ReleaseOldCardTexture(uint32_t old_texture, uint32_t new_texture, bool other_row_uses_old) {
    return old_texture != 0 && old_texture != new_texture && !other_row_uses_old;
}

HandledCard HandleThumbnailCard(ThumbnailResult& card, PlaylistManager& playlist, ImportDirectoryState& import,
                                ThumbnailTextures& textures) {
    const size_t import_entries = ImportDirectoryListSize(import);
    std::lock_guard lock(playlist.RowMutex);
    const bool row_exists = RowExists(playlist, card.row);
    // Points into the row itself, so it is good just while the lock is held; ask_again_path takes
    // a copy for use afterwards.
    const std::string* row_path = row_exists ? &playlist.at(static_cast<uint64_t>(card.row)).path : nullptr;
    HandledCard handled;
    handled.use = DecideCardResultUse(card, import_entries, row_path);
    handled.row = card.row;
    switch (handled.use) {
        case CardResultUse::kDrop: break;
        case CardResultUse::kTrackBEntry: PlaceImportEntryCard(card, import, textures); break;
        // The row holds another clip now: its own card is asked for instead.
        case CardResultUse::kRequestAgain: handled.ask_again_path = *row_path; break;
        case CardResultUse::kUpload:
            // Stays false when the upload gave no texture, though the use still reads kUpload.
            handled.published = PlaceRowCard(playlist, static_cast<uint64_t>(card.row), card, textures);
            break;
    }
    return handled;
}

bool PicturesChangeScreen(const std::vector<HandledCard>& cards, const StripPicturesTaken& strips,
                          const std::function<bool(int32_t row)>& row_shown) {
    // With no card and no strip picture there is nothing to judge by, so the answer is to draw.
    if (cards.empty() && strips.taken == 0) return true;
    if (strips.track_b_filed) return true;
    for (const int32_t row : strips.rows_filed) {
        if (!row_shown || row_shown(row)) return true;
    }
    for (const HandledCard& card : cards) {
        if (CardChangesScreen(card, row_shown)) return true;
    }
    return false;
}

bool KeepTimelineThumbnailPicture(PlaylistManager& playlist, uint64_t index, int32_t layer, int32_t frame,
                                  std::vector<float> pixels, int32_t width, int32_t height) {
    if (!AcceptKeptPixels("timeline", pixels, width, height)) return false;
    std::lock_guard lock(playlist.RowMutex);
    // The row may have gone since the picture was asked for, so the index is checked under the
    // lock.
    if (index >= playlist.size()) return false;
    PlaylistItem& row = playlist.at(index);
    // Bytes of the picture this one replaces, 0 if there is none. They come off the total, so
    // swapping in one of equal size adds nothing and passes even at the limit.
    int64_t old_bytes = 0;
    if (const auto layer_found = row.kept_thumb_pixels.find(layer); layer_found != row.kept_thumb_pixels.end()) {
        if (const auto found = layer_found->second.find(frame); found != layer_found->second.end())
            old_bytes = static_cast<int64_t>(found->second.size()) * 4;
    }
    // Four bytes for each float: 57600 values make 230400 bytes. Worked out before the move below
    // empties the vector.
    const int64_t new_bytes = static_cast<int64_t>(pixels.size()) * 4;
    // Every row's strip adds its pictures: without the budget a long
    // playlist's memory grows for as long as the pre-generator runs.
    if (static_cast<int64_t>(playlist.ThumbnailBytesHeld()) - old_bytes + new_bytes > kKeptThumbnailBytesLimit)
        return false;
    // The lookup creates missing entries, so it follows the budget check; a refused picture leaves
    // no empty entry and the old one stays.
    std::vector<float>& kept = row.kept_thumb_pixels[layer][frame];
    row.kept_thumb_bytes += new_bytes - old_bytes;
    kept = std::move(pixels);
    row.kept_thumb_sizes[layer][frame] = {width, height};
    NoteCacheFileChange(row);
    return true;
}
