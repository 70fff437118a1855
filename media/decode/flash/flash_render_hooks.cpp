/*
 * Passes Flash render requests on to one installed table of callbacks. Each call takes the current
 * table into a local and tests the entry it needs, so an empty entry gives false or does nothing
 * instead of throwing std::bad_function_call.
 */
#include "media/decode/flash/flash_render_hooks.h"

#include <utility>

#include "media/readers/installed_hooks.h"
#include "platform/main_thread.h"

namespace {

InstalledHooks<FlashRenderHooks>& FlashHooksSlot() {
    // Allocated once and never deleted, so the slot's destructor does not run at process exit.
    static auto* const slot = new InstalledHooks<FlashRenderHooks>();
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return *slot;
}

}  // namespace

void SetFlashRenderHooks(FlashRenderHooks hooks) { FlashHooksSlot().Install(std::move(hooks)); }

bool IsFlashRenderReady(const std::string& path, const std::string& profile_folder) {
    const auto hooks = FlashHooksSlot().Current();
    return hooks->is_render_ready && hooks->is_render_ready(path, profile_folder);
}

void StartFlashRender(const std::string& path) {
    const auto hooks = FlashHooksSlot().Current();
    if (hooks->start_render) hooks->start_render(path);
}

bool ProvideFlashFrames(const std::string& path, std::string& first_frame_path, int32_t& frame_count,
                        double& frame_rate, std::string& error) {
    const auto hooks = FlashHooksSlot().Current();
    return hooks->frame_provider && hooks->frame_provider(path, first_frame_path, frame_count, frame_rate, error);
}
