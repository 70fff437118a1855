/*
 * Keeps the look-ahead's single record and tells whether a path is being preloaded, judged by the
 * first request alone and false without requests.
 */
#include "app/preload/steps_preload_state.h"
#include "platform/main_thread.h"

StepsPreloadState& TheStepsPreload() {
    static StepsPreloadState preload;
    DOVRANE_MAIN_THREAD_STATIC(preload);
    return preload;
}

bool IsStepsPreloadKey(const std::string& cache_path) {
    const StepsPreloadState& preload = TheStepsPreload();
    if (preload.preload_path.empty() || preload.preload_keys.empty()) return false;
    return preload.preload_keys.front().path == cache_path;
}
