#include "app/thumbnails/frame_notices.h"

#include <mutex>

#include "media/cache/texture_guard.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "playlist/playlist_manager.h"

namespace {

constexpr const char* kCardTextureTag = "playlist card";

uint32_t UploadRgba8(const ThumbnailTextureHooks& textures, int32_t width, int32_t height,
                     const std::vector<uint8_t>* pixels) {
    if (!textures.upload || pixels == nullptr) return 0;
    ThumbnailPicture picture{width, height, kGlUnsignedByte, pixels->data(), pixels->size()};
    if (!IsUploadablePicture(picture)) return 0;
    return textures.upload(picture);
}

bool RowExists(const PlaylistManager& playlist, int32_t row) {
    return row >= 0 && static_cast<uint64_t>(row) < playlist.size();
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
    const uint32_t previous = hooks.swap_import_texture(*TrackBThumbnailEntry(card.row), texture);
    if (previous != texture) DeleteUnownedTexture(hooks.textures, previous);
}

bool AnotherRowShowsCard(const PlaylistManager& playlist, uint64_t index, uint32_t texture) {
    for (uint64_t other = 0; other < playlist.size(); ++other) {
        if (other != index && playlist.at(other).thumb_texture == texture) return true;
    }
    return false;
}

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
    if (texture == 0) return;
    if (hooks.queue_row_thumb) texture = hooks.queue_row_thumb(card.row, texture);
    PlaylistItem& row = playlist.at(index);
    const uint32_t previous = row.thumb_texture;
    row.thumb_texture = texture;
    AdoptTexture(texture);
    if (ReleaseOldCardTexture(previous, texture, previous != 0 && AnotherRowShowsCard(playlist, index, previous)))
        ReleaseGuardedTexture(previous, kCardTextureTag);
    WriteVerbose(hooks, "[Thumbs] card published for " + card.path);
    KeepCardPixels(row, card);
}

CardResultUse HandleCard(const ThumbnailResult& card, PlaylistManager& playlist, const ThumbnailCardHooks& hooks) {
    const size_t import_entries = hooks.import_list_size ? hooks.import_list_size() : 0;
    std::lock_guard lock(playlist.RowMutex);
    const bool row_exists = RowExists(playlist, card.row);
    const std::string* row_path = row_exists ? &playlist.at(static_cast<uint64_t>(card.row)).path : nullptr;
    const CardResultUse use = DecideCardResultUse(card, import_entries, row_path);
    switch (use) {
    case CardResultUse::kDrop: break;
    case CardResultUse::kTrackBEntry: PlaceImportEntryCard(card, hooks); break;
    case CardResultUse::kRequestAgain:
        // The row holds another clip now: its own card is asked for instead.
        if (hooks.queue_row_path_request && !row_path->empty()) hooks.queue_row_path_request(card.row, *row_path);
        break;
    case CardResultUse::kUpload: PlaceRowCard(playlist, static_cast<uint64_t>(card.row), card, hooks); break;
    }
    return use;
}

// Whether placing the card changed anything a window may be showing.
bool CardChangesScreen(CardResultUse use, int32_t row, const std::function<bool(int32_t)>& row_shown) {
    switch (use) {
    case CardResultUse::kDrop:
    case CardResultUse::kRequestAgain: return false;
    case CardResultUse::kTrackBEntry: return true;  // the import list draws every entry it holds
    case CardResultUse::kUpload: return !row_shown || row_shown(row);
    }
    return true;
}

}  // namespace

bool ReleaseOldCardTexture(uint32_t old_texture, uint32_t new_texture, bool other_row_uses_old) {
    return old_texture != 0 && old_texture != new_texture && !other_row_uses_old;
}

bool HandleNextThumbnailCard(PlaylistManager& playlist, const ThumbnailCardHooks& hooks) {
    std::optional<ThumbnailResult> card = hooks.take_next ? hooks.take_next() : std::nullopt;
    if (!card) return false;
    HandleCard(*card, playlist, hooks);
    return true;
}

bool TakeWaitingCardsQuietly(PlaylistManager& playlist, const ThumbnailCardHooks& hooks,
                             const std::function<bool(int32_t row)>& row_shown, int limit) {
    if (!hooks.take_next) return true;
    bool took = false;
    bool shown = false;
    for (int taken = 0; taken < limit; ++taken) {
        std::optional<ThumbnailResult> card = hooks.take_next();
        if (!card) break;
        took = true;
        if (CardChangesScreen(HandleCard(*card, playlist, hooks), card->row, row_shown)) shown = true;
    }
    return !took || shown;
}

void KeepTimelineThumbnailPicture(PlaylistItem& row, int32_t layer, int32_t frame, const std::vector<float>& pixels,
                                  int32_t width, int32_t height) {
    if (!AcceptKeptPixels("timeline", pixels, width, height)) return;
    std::vector<float>& kept = row.kept_thumb_pixels[layer][frame];
    row.kept_thumb_bytes -= static_cast<int64_t>(kept.size()) * 4;
    kept = pixels;
    row.kept_thumb_bytes += static_cast<int64_t>(kept.size()) * 4;
    row.kept_thumb_sizes[layer][frame] = {width, height};
}
