#pragma once
// Which clips' timeline strips have been started: one key per clip, track and
// layer (and, for a playlist row, per playlist document), held for the life
// of the process once its strip is made or while it is being made, so a clip
// shown again is not read again. A strip called off before its end gives its
// key back, so a later start makes it anew. Safe from any thread.
#include <cstdint>
#include <mutex>
#include <string>

// The clip's base path, then "_trackB_layer_" for track B (track 1) or
// "_layer_" for track A, then the layer in decimal.
std::string ThumbnailPreGenerationKey(const std::string& base_path, int32_t track, int32_t layer);
// A playlist row's key: the playlist document's number (PlaylistManager's
// `document`), "|", then the key above of the row's path on track A. A
// playlist opened in place of the rows brings new rows with no pictures
// filed, so their strips are made again, even of the same clip.
std::string RowStripKey(uint64_t document, const std::string& path, int32_t layer);

// Inserts the key; false (and nothing changes) when it is already there.
bool ClaimPreGenerationKey(const std::string& key);
void ReleasePreGenerationKey(const std::string& key);
bool PreGenerationKeyHeld(const std::string& key);

// The strip pool's busy workers out of `maximum`.
struct PreGenerationSlots {
    mutable std::mutex mutex;
    int32_t count = 0;
    int32_t maximum = 0;
};

// The slots' current count, read under their mutex.
int32_t PreGenerationSlotsInUse(const PreGenerationSlots& slots);
