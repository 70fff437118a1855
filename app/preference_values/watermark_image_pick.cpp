/*
 * Picks the watermark's picture in two steps: the dialog hands the path to a callback, and the
 * path is later moved from the caller's string into the values being edited.
 */
#include "app/preference_values/watermark_image_pick.h"

#include <cstddef>

#include "playlist/add_media_rows_hooks.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"

namespace {

constexpr std::size_t kWatermarkImagePathBytes = 255;

}  // namespace

void BrowseWatermarkImage(std::function<void(const std::string&)> chosen) {
    StartDialogOffRenderThread("Select Watermark Image", MakeDialogWork(WatermarkImageDialogRequest()),
                               [chosen = std::move(chosen)](const DialogPaths& paths) {
                                   // Without a path the callback is not run, so the caller's
                                   // string is left as it was.
                                   if (!paths.empty()) chosen(paths.front());
                               });
}

bool TakeWatermarkImagePath(std::string& picked, PreferenceValues& values) {
    if (picked.empty()) return false;
    std::string path;
    // Emptied before any check, so a refused path is not tried again, with its notice, at the next
    // frame. A path of exactly 255 bytes still passes.
    path.swap(picked);
    // A cut path would name another file: the setting keeps what it had.
    if (path.size() > kWatermarkImagePathBytes) {
        ShowPlaylistNotice("The chosen picture's path is longer than " + std::to_string(kWatermarkImagePathBytes) +
                           " bytes; the watermark keeps its picture.");
        return false;
    }
    if (path == values.watermark_image_path) return false;
    values.watermark_image_path = path;
    return true;
}
