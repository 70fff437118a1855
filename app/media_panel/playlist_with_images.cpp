/*
 * Writes the open playlist into a chosen folder under a name not yet taken there, together with
 * its images, and turns a failed write into a toast, an error log line and a false result.
 */
#include "app/media_panel/playlist_with_images.h"

#include <filesystem>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/toasts.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_file_in_folder.h"
#include "playlist/playlist_manager.h"
#include "ui/theme_colour_lookup.h"

namespace {

constexpr int kNoticeColourSlot = 58;

}  // namespace

bool ExportPlaylistWithImagesTo(const std::string& folder, const std::function<void(int32_t missing)>& report) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = PlaylistFileNameInFolder(folder, CurrentPlaylistFile());
    // Stays -1 when no free name was found, so that case and a failed export share the failure
    // branch below; zero or more counts as written.
    int32_t written = -1;
    if (!path.empty()) {
        // Held only for the export call, so the toast and the log lines run without the row lock.
        std::lock_guard lock(Playlist().RowMutex);
        written = Playlist().ExportWithImages(path, report);
    }
    if (written < 0) {
        const ThemeColour colour = ThemeStyleColor(kNoticeColourSlot);
        PushToast("The playlist could not be written to " + folder, {colour.r, colour.g, colour.b, colour.a});
        WriteErrorLog("[ExportWithImages] no playlist file written in " + folder +
                      (path.empty() ? " (every name up to \"(999)\" is taken)" : ""));
        return false;
    }
    WriteInfoLog("[ExportWithImages] playlist written to " + path);
    return true;
}
