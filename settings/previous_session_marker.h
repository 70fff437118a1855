#pragma once
// The restore marker "restore_session.txt", written beside a downloaded update
// just before the player closes to install it, read once and deleted at the
// next start. Two lines ended by LF: "restore_session=1 review_unsaved=0" (or
// "=1"), then the path of the playlist file that was open (may be empty).
#include <string>
#include <string_view>

struct RestoreMarker {
    bool restore = false;         // restore the last session without asking
    bool review_unsaved = false;  // the restored review had unsaved changes
    std::string playlist_path;
    bool pending = false;  // the update code's own flag while the restore runs
};

std::string RestoreMarkerText(bool review_unsaved, const std::string& playlist_path);

// Reads the marker's whole content. Any first line other than the two
// accepted texts (one trailing CR aside) means no restore, without an error;
// the path is the second line, one trailing CR dropped.
RestoreMarker ParseRestoreMarker(std::string_view content);
