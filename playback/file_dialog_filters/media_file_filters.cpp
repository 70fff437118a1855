/*
 * Asks the media kinds for the open-dialog patterns, so no extension is listed here.
 */
#include "playback/file_dialog_filters/media_file_filters.h"

#include "media/kinds/media_kinds.h"

std::vector<FileDialogFilter> MediaFileFilters() {
    return {{"Media Files", DialogPatternsWithRole(kOpenDialogMedia)}, {"All Files", "*"}};
}
