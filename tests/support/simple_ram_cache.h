#pragma once
// A plain RAM frame cache: a map of frames with path aliases, no budget, no
// eviction and no reservations. It stands in for the full cache in tests of
// what reads through RamCacheAccess, and shows that interface's contract.
#include <mutex>
#include <string>
#include <unordered_map>

#include "media/cache/ram_cache_access.h"

class SimpleRamCache : public RamCacheAccess {
public:
    // Stores (or replaces) the frame under its own key. A placeholder never
    // replaces a real picture.
    void Store(const FrameDataPtr& frame);
    // Serves `path`'s frames from `target`'s; an empty target removes the alias.
    void SetAlias(const std::string& path, const std::string& target);
    void Erase(const FrameID& key);

    bool HasFrameAtScale(const FrameID& key, float scale) const override;
    bool ClaimReservation(const FrameID& key, float scale) override;
    FrameDataPtr FindForRequest(const FrameID& key) const override;

private:
    FrameDataPtr FindLocked(const FrameID& key) const;
    FrameDataPtr FindThroughAliasLocked(const FrameID& key) const;

    mutable std::mutex mutex_;
    std::unordered_map<FrameID, FrameDataPtr> frames_;
    std::unordered_map<std::string, std::string> aliases_;  // normalised path -> normalised target
};
