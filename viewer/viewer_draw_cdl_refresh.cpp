/*
 * Keeps one replaceable function in a main-thread static, so the draw can trigger a refresh
 * without knowing who supplies it.
 */
#include "platform/main_thread.h"
#include "viewer/viewer_draw_cdl_refresh.h"

#include <utility>

namespace {

std::function<void()>& Updater() {
    static std::function<void()> updater;
    DOVRANE_MAIN_THREAD_STATIC(updater);
    return updater;
}

}  // namespace

void UpdateViewerCdlState() {
    if (Updater()) Updater()();
}

void SetViewerCdlStateUpdater(std::function<void()> updater) { Updater() = std::move(updater); }
