/*
 * Spells out the picture, camera raw and movie patterns as one space-separated list, then a filter
 * that shows everything.
 */
#include "playback/media_file_filters.h"

std::vector<FileDialogFilter> MediaFileFilters() {
    return {{"Media Files",
             "*.png *.jpg *.jpeg *.exr *.kvbx *.dpx *.r3d *.braw *.ari *.tiff *.tif *.mp4 *.mov *.avi *.mkv *.webm "
             "*.mpg *.mpeg *.wmv *.flv *.ts *.m4v *.mxf *.vob *.3gp *.ogv *.swf"},
            {"All Files", "*"}};
}
