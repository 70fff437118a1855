/*
 * Holds one entry per picture path, which moves from pending to ready or failed. Lookup makes the
 * entry and asks the loader, and Finish later settles it with a texture or a failure. pending_
 * counts the pending entries and limits how many are asked for at once. Once Trim, ForgetFailed or
 * Clear has removed an entry, the next Lookup of its path starts over.
 */
#include "review/notes/earlier_thumbnail_cache.h"

#include <algorithm>

#include "platform/main_thread.h"
#include "ui/toolkit/image_texture_cache.h"  // TrimLeastRecentlyUsed
#include "ui/toolkit/texture_delete_queue.h"

EarlierThumbView EarlierThumbnailCache::Lookup(const std::string& path, int64_t frame, const AskLoader& ask) {
    auto found = entries_.find(path);
    if (found == entries_.end()) {
        // Returning before the insert leaves the path unknown, so a Lookup in a later frame tries
        // it again.
        if (pending_ >= kMostPendingEarlierThumbnails) return {};
        found = entries_.emplace(path, EarlierThumbnailEntry{}).first;
        ++pending_;
        if (!ask || !ask(path)) {
            found->second.state = kEarlierThumbFailed;
            --pending_;
        }
    }
    EarlierThumbnailEntry& entry = found->second;
    entry.last_used_frame = frame;
    EarlierThumbView view;
    view.failed = entry.state == kEarlierThumbFailed;
    if (entry.state == kEarlierThumbReady) {
        view.texture = entry.texture;
        view.width = entry.width;
        view.height = entry.height;
    }
    return view;
}

bool EarlierThumbnailCache::Wants(const std::string& path) const {
    const auto found = entries_.find(path);
    return found != entries_.end() && found->second.state == kEarlierThumbPending;
}

void EarlierThumbnailCache::Finish(const std::string& path, uint32_t texture, int32_t width, int32_t height) {
    const auto found = entries_.find(path);
    // A result for an entry that was dropped or already settled is ignored, and its texture is not
    // taken over. Callers should check Wants before they make one.
    if (found == entries_.end() || found->second.state != kEarlierThumbPending) return;
    EarlierThumbnailEntry& entry = found->second;
    --pending_;
    const bool ready = texture != 0;
    entry.state = ready ? kEarlierThumbReady : kEarlierThumbFailed;
    entry.texture = texture;
    entry.width = ready ? width : 0;
    entry.height = ready ? height : 0;
}

size_t EarlierThumbnailCache::CountInState(int32_t state) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [state](const auto& entry) { return entry.second.state == state; }));
}

void EarlierThumbnailCache::Trim(int64_t current_frame, const DeleteTexture& delete_texture) {
    TrimLeastRecentlyUsed(
        entries_, kMostReadyEarlierThumbnails, current_frame,
        [](const EarlierThumbnailEntry& entry) { return entry.state == kEarlierThumbReady; },
        [&delete_texture](const EarlierThumbnailEntry& entry) {
            if (delete_texture) delete_texture(entry.texture);
        });
}

void EarlierThumbnailCache::ForgetFailed() {
    // Failed entries already left the pending count when they failed.
    std::erase_if(entries_, [](const auto& entry) { return entry.second.state == kEarlierThumbFailed; });
}

void EarlierThumbnailCache::Clear(const DeleteTexture& delete_texture) {
    for (const auto& [path, entry] : entries_)
        if (entry.state == kEarlierThumbReady && delete_texture) delete_texture(entry.texture);
    entries_.clear();
    // Results still on their way find no entry afterwards, and Finish ignores them unless the path
    // was asked for again.
    pending_ = 0;
}

EarlierThumbnailCache& TheEarlierThumbnailCache() {
    static EarlierThumbnailCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

void TrimEarlierThumbnails(int64_t current_frame) {
    TheEarlierThumbnailCache().Trim(current_frame, QueueTextureDelete);
}
