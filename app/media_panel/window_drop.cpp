/*
 * Takes files dropped on the window and decides where they go, without placing them. The GLFW
 * callback copies the paths and hands them to one installed receiver; HandleWindowDrop does the
 * sorting from facts passed in, so it can also run without a window. A drop is offered in turn to
 * the chat, a note's attachment zone and the colour configuration, and what is left becomes the
 * Import Directory list or is added to the pending lists with a mode. Results come back in a
 * DropOutcome, while the pending lists and the import state are changed in place.
 */
#include "app/media_panel/window_drop.h"

#include <algorithm>
#include <filesystem>

#include <GLFW/glfw3.h>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "media/readers/file_kind_helpers.h"
#include "media/readers/image_file_guards.h"
#include "platform/main_thread.h"
#include "playlist/import_directory.h"
#include "playlist/open_playlist_file.h"
#include "playlist/drop_sorting.h"
#include "playlist/sequence_group_acceptors.h"
#include "review/annotations/wipe_divider.h"

namespace {

// One receiver for the whole program: installing another replaces it, whichever window it was
// installed for.
std::function<void(std::vector<std::string>)>& DropReceiver() {
    static std::function<void(std::vector<std::string>)> receiver;
    DOVRANE_MAIN_THREAD_STATIC(receiver);
    return receiver;
}

void OnWindowDrop(GLFWwindow*, int count, const char** paths) {
    if (!DropReceiver()) return;
    // GLFW's path array is valid only until the callback returns, so the strings are copied before
    // they are passed on.
    std::vector<std::string> dropped;
    for (int i = 0; i < count; ++i)
        if (paths[i] != nullptr) dropped.emplace_back(paths[i]);
    DropReceiver()(std::move(dropped));
}

}  // namespace

namespace {

// Empty files, our own pictures under another name and paths that are never
// opened say why, rather than that the format is unknown.
std::string NeverReadNotice(const FileKindProbe& probe, const std::string& path) {
    // Any other verdict gives an empty string, which callers read as no objection.
    return probe.verdict == FileKindVerdict::CannotShow ? FileKindNoticeText(probe, path) : std::string();
}

}  // namespace

std::string MediaPathNeverReadNotice(const std::string& path) {
    bool opened = false;
    if (std::string notice = NeverReadNotice(ProbeFileKind(path, opened), path); !notice.empty()) return notice;
    // The damage check runs only on a file the probe managed to open; otherwise the answer is
    // empty.
    return opened ? DamagedPictureRefusal(path) : std::string();
}

// An empty answer means the path is accepted. Playlist and edit files on disk pass without the
// media check, while web addresses skip the disk query and go straight to it.
std::string MediaRefusalOf(const std::string& path) {
    std::error_code code;
    if (!IsWebAddress(path) && std::filesystem::is_regular_file(path, code) && IsPlaylistOrEditFile(path)) return {};
    return MediaFileRefusal(path);
}

bool IsSupportedMediaFile(const std::string& path) { return MediaRefusalOf(path).empty(); }

void InstallWindowDropCallback(GLFWwindow* window, std::function<void(std::vector<std::string>)> on_drop) {
    // Stored before the callback is registered, so a drop finds its receiver in place.
    DropReceiver() = std::move(on_drop);
    glfwSetDropCallback(window, OnWindowDrop);
}

// ---- The full drop ----------------------------------------------------------

namespace {

constexpr std::size_t kMostNoteAttachments = 32;

// All four edges count as inside, unlike the note zones below, which leave out their right and
// bottom edges.
bool Inside(const DropRect& rect, DropPoint point) {
    return rect.x0 <= point.x && point.x <= rect.x1 && rect.y0 <= point.y && point.y <= rect.y1;
}

bool DropOnNoteZone(const std::vector<std::string>& paths, DropPoint point, const DropSurroundings& around,
                    DropOutcome& outcome) {
    for (const NoteAttachmentZone& zone : around.note_zones) {
        // A zone counts only if it was noted in this interface frame or the one before: at frame
        // 100, a zone from 99 still takes files and one from 98 does not.
        const bool recent = zone.frame + 1 >= around.interface_frame;
        const bool inside =
            zone.rect.x0 <= point.x && point.x < zone.rect.x1 && zone.rect.y0 <= point.y && point.y < zone.rect.y1;
        if (!recent || !inside) continue;
        // Takes the first 32 paths at most; the drop still counts as handled when there were more.
        const std::size_t count = std::min(paths.size(), kMostNoteAttachments);
        for (std::size_t i = 0; i < count; ++i) outcome.note_attachments.push_back({zone.row, paths[i]});
        return true;
    }
    return false;
}

DropMode ChooseMode(const SortedDrop& sorted, const PendingDropLists& pending, std::optional<DropPoint> point,
                    const DropSurroundings& around) {
    // The pending lists already include this drop, so a playlist still waiting from an earlier one
    // also forces the default mode.
    if (!point || sorted.folder_drop || pending.media_paths.empty() || !pending.playlist_paths.empty())
        return DropMode::Default;
    const auto on_row = [&](int32_t track) {
        const std::optional<DropRect>& rect = around.track_rows[track];
        return rect && Inside(*rect, *point);
    };
    // The timeline rows are asked before the compare picture, so a point on both follows the row.
    // Track 1 is B and track 0 is A; a row without a rectangle never matches.
    if (on_row(1)) return DropMode::LoadOnTrackB;
    if (on_row(0)) return DropMode::InsertAfterCurrent;
    if (DropPointOnViewerB(point->x, point->y, around.compare_picture)) return DropMode::LoadOnTrackB;
    return DropMode::Default;
}

// A folder drop replaces the Import Directory list; a folder without media
// opens "No Media Found" instead.
void OfferFolderMedia(ImportDirectoryState& import, std::vector<std::string> found, DropOutcome& outcome) {
    const std::vector<ThumbnailRequest> requests = ReplaceImportDirectoryList(import, std::move(found), nullptr);
    // No thumbnail requests back is taken as a folder without media.
    if (requests.empty()) import.no_media_found = true;
    for (const ThumbnailRequest& request : requests) outcome.list_thumbnails.emplace_back(request.path, request.row);
}

void ReportRefused(const std::vector<std::string>& refused, DropOutcome& outcome) {
    for (const std::string& path : refused) {
        WriteWarningLog("[Drop] not opened (gone, unreadable, or not a movie, picture or playlist): " + path);
        // The window lists bare file names, one a line, while the log keeps the full path.
        outcome.unsupported_lines += std::filesystem::path(path).filename().string() + "\n";
    }
}

}  // namespace

std::vector<NoteAttachmentZone>& NoteDropZones() {
    static std::vector<NoteAttachmentZone> zones;
    DOVRANE_MAIN_THREAD_STATIC(zones);
    return zones;
}

DropWindowFacts ReadDropWindowFacts(GLFWwindow* window) {
    DropWindowFacts facts;
    // Without a window the facts keep has_window unset and no cursor, which later reads as a drop
    // without a point.
    if (window == nullptr) return facts;
    facts.has_window = true;
    double cursor_x = 0.0, cursor_y = 0.0;
    int window_x = 0, window_y = 0;
    glfwGetCursorPos(window, &cursor_x, &cursor_y);
    glfwGetWindowPos(window, &window_x, &window_y);
    facts.cursor_in_window = DropPoint{static_cast<float>(cursor_x), static_cast<float>(cursor_y)};
    facts.window_position = DropPoint{static_cast<float>(window_x), static_cast<float>(window_y)};
    return facts;
}

// A simulated point wins and is returned unchanged. Otherwise the window's position is added to
// the cursor: cursor (100, 50) in a window at (300, 200) gives (400, 250).
std::optional<DropPoint> DropPointInScreen(const PendingDropLists& pending, const DropWindowFacts& window) {
    if (pending.simulated_point_set) return pending.simulated_point;
    if (!window.has_window || !window.cursor_in_window) return std::nullopt;
    return DropPoint{window.cursor_in_window->x + window.window_position.x,
                     window.cursor_in_window->y + window.window_position.y};
}

// The drop's point in the window's coordinates: a simulated point is given on the screen.
std::optional<DropPoint> DropPointInWindow(const PendingDropLists& pending, const DropWindowFacts& window) {
    // The reverse shift: a simulated (400, 250) with the window at (300, 200) gives (100, 50),
    // while a real cursor is already in window coordinates.
    if (!pending.simulated_point_set) return window.cursor_in_window;
    return DropPoint{pending.simulated_point.x - window.window_position.x,
                     pending.simulated_point.y - window.window_position.y};
}

bool DropPointOnViewerB(float x, float y, const std::optional<ComparePictureRecord>& picture) {
    // An empty picture is turned away before its size is used as a divisor.
    if (!picture || picture->width <= 0.0f || picture->height <= 0.0f) return false;
    // The point as a fraction of the picture: x 300 on a picture starting at 100 and 400 wide
    // gives 0.5. Outside 0 to 1 it is off the picture.
    const float u = (x - picture->x) / picture->width;
    const float v = (y - picture->y) / picture->height;
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return false;
    // Only the far side of the wipe is B; a point exactly on the divider is not.
    return WipeAxisFraction(u, v, picture->wipe_angle_degrees, picture->flip_horizontal, picture->flip_vertical,
                            picture->rotation) > picture->wipe_position;
}

DropOutcome HandleWindowDrop(WindowDropContext& context, const DropWindowFacts& window, int count,
                             const char* const* paths, const DropSurroundings& around) {
    PendingDropLists& pending = context.pending;
    DropOutcome outcome;
    if (count <= 0 || paths == nullptr) return outcome;
    std::vector<std::string> dropped;
    for (int i = 0; i < count; ++i)
        if (paths[i] != nullptr) dropped.emplace_back(paths[i]);

    // The chat takes the whole drop unsorted, whatever the formats, and leaves the pending lists
    // untouched. A drop without a window never goes there.
    if (window.has_window && around.chat_takes_drop) {
        outcome.chat_files = std::move(dropped);
        return outcome;
    }
    const std::optional<DropPoint> point = DropPointInScreen(pending, window);
    if (point && DropOnNoteZone(dropped, *point, around, outcome)) return outcome;

    DropSortOptions options;
    options.auto_detect_sequence = around.auto_detect_sequence;
    options.dropped_acceptor = AcceptDroppedSequenceGroup;
    options.folder_acceptor = AcceptFolderSequenceGroup;
    options.is_media_file = IsSupportedMediaFile;
    SortedDrop sorted = SortDroppedPaths(dropped, options);

    if (!sorted.colour_configs.empty()) {
        if (sorted.colour_configs.size() > 1)
            WriteWarningLog("[OCIO] " + std::to_string(sorted.colour_configs.size()) +
                            " configs dropped: the first one is loaded");
        outcome.colour_config = sorted.colour_configs.front();
        // Stops when nothing but configs was dropped. Two configs among three files still send the
        // third through the steps below.
        if (sorted.colour_configs.size() == dropped.size()) return outcome;
    }
    // Noted now, since placing the files later adds rows and the answer would change.
    pending.playlist_was_empty = around.playlist_empty;
    outcome.recent_playlists = sorted.recent_playlists;
    outcome.recent_media = sorted.recent_media;
    if (sorted.walk_capped)
        WriteInfoLog("[Drop] folder walk stopped after " + std::to_string(kDropWalkEntryCap) +
                     " entries: the files found so far are listed");
    outcome.refused = sorted.refused;
    ReportRefused(sorted.refused, outcome);

    if (sorted.folder_drop) {
        pending.mode = DropMode::Default;
        OfferFolderMedia(context.import_directory, std::move(sorted.import_paths), outcome);
        pending.pending = false;
        return outcome;
    }
    // Appended, not replaced: two clips still waiting and three dropped now are placed as five.
    pending.media_paths.insert(pending.media_paths.end(), sorted.media_paths.begin(), sorted.media_paths.end());
    pending.playlist_paths.insert(pending.playlist_paths.end(), sorted.playlist_paths.begin(),
                                  sorted.playlist_paths.end());
    // Chosen after the lists are joined, so the latest drop's point decides for clips still
    // waiting from an earlier one.
    pending.mode = ChooseMode(sorted, pending, point, around);
    if (pending.mode != DropMode::Default)
        WriteInfoLog("[Drop] " + std::to_string(pending.media_paths.size()) + " clip(s) on the timeline: " +
                     (pending.mode == DropMode::LoadOnTrackB ? "load on track B" : "insert after the current clip"));
    // Only a drop that left something to place is pending; the "drop" command
    // answers an error when nothing was taken.
    pending.pending = !pending.media_paths.empty() || !pending.playlist_paths.empty();
    outcome.drop_mode = static_cast<int32_t>(pending.mode);
    return outcome;
}
