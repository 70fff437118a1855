/*
 * Writes and reads the two-line restore marker; both directions share the same two fixed first
 * lines, so a change to either text also changes which existing markers are accepted.
 */
#include "settings/previous_session_marker.h"

namespace {

constexpr std::string_view kRestoreClean = "restore_session=1 review_unsaved=0";
constexpr std::string_view kRestoreUnsaved = "restore_session=1 review_unsaved=1";

// The line that starts at `start`, without its LF and one trailing CR.
std::string_view LineAt(std::string_view content, std::size_t start) {
    std::string_view line = content.substr(start);
    const std::size_t end = line.find('\n');
    if (end != std::string_view::npos) line = line.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::string RestoreMarkerText(bool review_unsaved, const std::string& playlist_path) {
    std::string text(review_unsaved ? kRestoreUnsaved : kRestoreClean);
    text += '\n';
    text += playlist_path;
    text += '\n';
    return text;
}

RestoreMarker ParseRestoreMarker(std::string_view content) {
    RestoreMarker marker;
    const std::string_view first = LineAt(content, 0);
    if (first != kRestoreClean && first != kRestoreUnsaved) return marker;
    marker.restore = true;
    // The two accepted lines differ only in their last character, so that character alone settles
    // it.
    marker.review_unsaved = first.back() == '1';
    const std::size_t line_break = content.find('\n');
    // When the content ends right after the first LF, the start equals its length, which substr
    // still allows, and the path is empty. Content without any LF leaves the path empty as well.
    if (line_break != std::string_view::npos) marker.playlist_path = LineAt(content, line_break + 1);
    return marker;
}
