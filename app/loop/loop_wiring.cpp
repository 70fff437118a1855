#include "app/loop/loop_wiring.h"

#include <GLFW/glfw3.h>

#include "app/contact_sheet/contact_sheet_cells.h"
#include "app/loop/main_loop_tick.h"
#include "app/loop/player_loop.h"
#include "app/memory/cache_tables.h"
#include "app/memory/memory_upkeep.h"
#include "app/playback/clip_sound.h"
#include "foundation/debug_log.h"
#include "media/cache/ram_cache.h"
#include "playlist/playlist_manager.h"

void ConnectUpkeep(PlayerLoop& loop) {
    TickUpkeepHooks& hooks = loop.upkeep_hooks;
    hooks.seconds_since_start = SecondsSinceStart;
    hooks.load_playlist_item = [&loop](int32_t row, bool force) { LoadPlaylistItem(loop, row, force); };
    const MainLoopWaitHooks wait = PlayerMainLoopWaitHooks();
    hooks.wait_for_next_frame = [&loop, wait] { WaitForNextFrame(loop.state.wait, wait); };
    hooks.window_should_close = [&loop] { return glfwWindowShouldClose(loop.window) == GLFW_TRUE; };
    hooks.ram_cache_fill_step = [] {};
    hooks.upload_contact_sheet_cells = [&loop] {
        if (loop.owner.ram_cache) SetContactSheetCacheBudget(loop.owner.ram_cache->Limit());
        PumpContactSheetCells();
    };
    hooks.manage_audio_device = [&loop] {
        KeepSoundDevice(loop.owner.audio.get(), loop.audio_device, loop.owner.outlets, loop.state.current_frame,
                        glfwGetTime());
    };
    // Every 30 ticks the panels' per-clip figures are published again.
    hooks.refresh_playlist_path_table = [&loop] {
        PublishClipProxyTiers(Playlist());
        if (loop.owner.ram_cache) PublishCachedFrameCounts(Playlist(), *loop.owner.ram_cache, loop.facts.key_path_b);
        RunMemoryAccountsPass(loop);
    };
}

void ConnectFrameEnd(PlayerLoop& loop) {
    loop.frame_end_hooks = GlfwFrameEndHooks(loop.window, {});
    loop.frame_end_hooks.publish_playing = [&loop](bool playing) { loop.owner.outlets.playing.store(playing); };
}
