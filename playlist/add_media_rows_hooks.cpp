/*
 * Keeps the callbacks that adding rows uses, in four process-wide slots, each created on first
 * use. A setter installs into its slot, and callers fetch the current content as a shared pointer
 * before using it. The render and notice wrappers also check that a function is held, while code
 * that fetches the services or Flash hooks must test each member itself.
 */
#include "playlist/add_media_rows_hooks.h"

#include <utility>

#include "foundation/debug_log.h"
#include "media/readers/installed_hooks.h"
#include "platform/main_thread.h"

namespace {

InstalledHooks<PlaylistSwfRender>& SwfRenderSlot() {
    static InstalledHooks<PlaylistSwfRender> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

InstalledHooks<PlaylistNotice>& NoticeSlot() {
    static InstalledHooks<PlaylistNotice> slot;
    return slot;
}

InstalledHooks<AddedRowServices>& ServicesSlot() {
    static InstalledHooks<AddedRowServices> slot;
    return slot;
}

InstalledHooks<FlashRowRenderHooks>& FlashSlot() {
    static InstalledHooks<FlashRowRenderHooks> slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

}  // namespace

void SetPlaylistSwfRenderHook(PlaylistSwfRender hook) { SwfRenderSlot().Install(std::move(hook)); }

void SetPlaylistNoticeHook(PlaylistNotice hook) { NoticeSlot().Install(std::move(hook)); }

bool RenderSwfThroughHook(const std::string& swf_path, std::string& first_frame, int32_t& frame_count,
                          double& frame_rate, std::string& error) {
    const auto render = SwfRenderSlot().Current();
    // An empty hook short-circuits to false. The fallback text goes only into an empty `error`, so
    // a reason given by the renderer survives, as does text the caller left there.
    const bool rendered = *render && (*render)(swf_path, first_frame, frame_count, frame_rate, error);
    if (!rendered && error.empty()) error = "no renderer";
    return rendered;
}

void ShowPlaylistNotice(const std::string& text) {
    // The local pointer keeps this hook alive through the call, even if another is installed
    // meanwhile.
    const auto notice = NoticeSlot().Current();
    if (*notice) (*notice)(text);
}

void ShowProbedRowNotice(const std::string& text, bool media_missing) {
    // Tested before the missing-file branch, so an empty text never logs a bare prefix.
    if (text.empty()) return;
    if (media_missing) {
        WriteWarningLog("[Playlist] " + text);
        return;
    }
    ShowPlaylistNotice(text);
}

void SetAddedRowServices(AddedRowServices services) { ServicesSlot().Install(std::move(services)); }

std::shared_ptr<const AddedRowServices> CurrentAddedRowServices() { return ServicesSlot().Current(); }

void SetFlashRowRenderHooks(FlashRowRenderHooks hooks) { FlashSlot().Install(std::move(hooks)); }

std::shared_ptr<const FlashRowRenderHooks> CurrentFlashRowRenderHooks() { return FlashSlot().Current(); }
