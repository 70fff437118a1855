#pragma once
// The memory accounts pass of the running player, every 30 ticks after the
// per-clip frame counts are published: the users' figures, the pressure rule,
// the disk writer's queue cap and the precache mode's ceiling notice.
class DiskCache;
class MemoryPool;
class RAMCache;
struct DisplayedFramesState;

// The stores the pass reads and caps; a null one is left out (no RAM cache, no pass).
struct MemoryAccountStores {
    RAMCache* ram_cache;
    const MemoryPool* pool;
    DiskCache* disk_cache;
};

void RunMemoryAccountsPass(const MemoryAccountStores& stores, const DisplayedFramesState& shown);

// The Playback menu's "Precache Whole Playlist", its shortcut and the
// automation command: flips the mode, with its notice.
void ToggleWholePlaylistPrecacheWithNotice();

#include <nlohmann/json_fwd.hpp>

// "Full Quality for the Clip on Screen" (command 87, "full-quality"): forces
// the clip on screen to full quality or releases it, and logs it; nothing
// without a clip. True when the clip on screen is forced afterwards.
bool ToggleFullQualityForCurrentClip();
bool CurrentClipFullQualityForced();

// "preload_window" of "status": the fill plan published last, its pause and
// the precache mode.
nlohmann::json PreloadWindowJson();
