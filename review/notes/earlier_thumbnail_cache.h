#pragma once
// The textures of earlier-note pictures, by picture path. A picture is asked
// of the loader the first time a card names it; its texture is made once it
// arrives and reused on every frame it is drawn. Failed pictures stay failed
// (asking again would only fail again) until the pipeline tool says it kept
// new ones. Main thread only, like every texture.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "review/notes/notes_cards.h"  // EarlierThumbView

inline constexpr int32_t kEarlierThumbPending = 0;
inline constexpr int32_t kEarlierThumbReady = 1;
inline constexpr int32_t kEarlierThumbFailed = 2;
// At most this many pictures wait on the loader at once: one long page of
// cards must not fill the loader's queue ahead of the notes' own pictures.
inline constexpr size_t kMostPendingEarlierThumbnails = 16;
// Ready pictures kept beyond the ones drawn in the current frame.
inline constexpr size_t kMostReadyEarlierThumbnails = 64;

struct EarlierThumbnailEntry {
    int32_t state = kEarlierThumbPending;
    uint32_t texture = 0;  // 0 unless ready
    int32_t width = 0;
    int32_t height = 0;
    int64_t last_used_frame = 0;  // interface frame count of the last lookup
};

class EarlierThumbnailCache {
public:
    // Asks the loader for a picture; false when it refused (its queue is full).
    using AskLoader = std::function<bool(const std::string& path)>;
    using DeleteTexture = std::function<void(uint32_t texture)>;

    // What a card shows for `path` in interface frame `frame`. A path not
    // seen before is asked of the loader, unless 16 already wait: then the
    // view is empty and the path is asked again on a later frame.
    EarlierThumbView Lookup(const std::string& path, int64_t frame, const AskLoader& ask);

    // Whether a loaded picture for `path` is still wanted (its entry waits).
    bool Wants(const std::string& path) const;
    // The loader's answer for a wanted path: `texture` 0 marks it failed.
    void Finish(const std::string& path, uint32_t texture, int32_t width, int32_t height);

    // While more than 64 are ready, drops the one used longest ago among
    // those not used in `current_frame` (the first by path on a tie).
    void Trim(int64_t current_frame, const DeleteTexture& delete_texture);
    // Forgets the failed pictures, so they are asked for when next drawn.
    void ForgetFailed();
    // Drops every entry; ready textures go to `delete_texture`.
    void Clear(const DeleteTexture& delete_texture);

    size_t Pending() const { return pending_; }
    size_t CountInState(int32_t state) const;
    const std::map<std::string, EarlierThumbnailEntry>& Entries() const { return entries_; }

private:
    std::map<std::string, EarlierThumbnailEntry> entries_;
    size_t pending_ = 0;
};

// The player's cache, made on first use.
EarlierThumbnailCache& TheEarlierThumbnailCache();

// The panels that draw earlier-note pictures call this once a frame, after
// drawing: pictures beyond the 64 kept have their textures queued for
// deletion at the end of the tick.
void TrimEarlierThumbnails(int64_t current_frame);
