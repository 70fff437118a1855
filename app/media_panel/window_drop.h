#pragma once
// Files dropped on the window (or handed to the "drop" command): sorted into
// the chat, a note, the colour loader, the Import Directory list or the
// pending drop, which the loop places in the same tick; the others are
// refused by name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playlist/pending_drop.h"

struct GLFWwindow;

// The one kind check of "playlist-add", the open dialog, handed-over files
// and the drop: empty for a regular file that is a playlist document, else
// the playlist's rule for media files (MediaFileRefusal, which track B
// follows too).
std::string MediaRefusalOf(const std::string& path);
// Only the paths that must never reach a reader, with their own notice: an
// empty file, our own pictures under another name, an address, a pipe or
// device, a stream playlist, a damaged picture with the rule it broke. Empty for anything else, whatever its name:
// "open" leaves the rest to the readers, so a picture the image library
// reads opens although no reader of ours names its extension.
std::string MediaPathNeverReadNotice(const std::string& path);
bool IsSupportedMediaFile(const std::string& path);

// Routes the window's file drops to `on_drop` (main thread, inside the
// window system's event processing).
void InstallWindowDropCallback(GLFWwindow* window, std::function<void(std::vector<std::string>)> on_drop);

// ---- The full drop: chat, note attachments, colour configurations, the
// Import Directory list and the pending drop ---------------------------------

struct DropRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// A note card's attachment zone as the notes tab registered it while drawing.
struct NoteAttachmentZone {
    DropRect rect;  // screen coordinates
    int32_t row = -1;
    uint64_t frame = 0;  // the interface frame that registered it
};

// The note fields drawn last (window pixels), where dropped picture files
// go; the notes tab records them while it draws. Main thread.
std::vector<NoteAttachmentZone>& NoteDropZones();

// The two-clip compare picture as the viewer drew it in the last frame.
struct ComparePictureRecord {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // screen rectangle
    float wipe_position = 0.5f;
    float wipe_angle_degrees = 0.0f;
    bool flip_horizontal = false;
    bool flip_vertical = false;
    int32_t rotation = 0;
};

// Where the window was when the drop arrived; all empty without a window.
struct DropWindowFacts {
    bool has_window = false;
    std::optional<DropPoint> cursor_in_window;  // window coordinates
    DropPoint window_position;                  // the window's origin on the screen
};
DropWindowFacts ReadDropWindowFacts(GLFWwindow* window);

// What the drop reads of the rest of the player, gathered by the caller.
// Rectangles and points are on the screen.
struct DropSurroundings {
    bool chat_takes_drop = false;  // a session's chat lies under the cursor
    std::vector<NoteAttachmentZone> note_zones;
    uint64_t interface_frame = 0;
    bool playlist_empty = true;
    bool auto_detect_sequence = true;
    std::optional<DropRect> track_rows[2];  // the timeline's rows of A and B drawn in the last frame
    std::optional<ComparePictureRecord> compare_picture;
};

struct DroppedNoteFile {
    int32_t row = -1;
    std::string path;
    bool operator==(const DroppedNoteFile&) const = default;
};

// What a drop did with a list of paths, and what it leaves for the caller
// to carry out.
struct DropOutcome {
    int32_t drop_mode = 0;                // 0 default, 1 insert after the current row, 2 load on track B
    std::vector<std::string> refused;     // paths it would not take, in order
    std::vector<std::string> chat_files;  // for the chat's draft (pictures wait to be sent, other files are cited)
    std::vector<DroppedNoteFile> note_attachments;
    std::string colour_config;  // the configuration to load; "" none
    std::vector<std::string> recent_playlists;
    std::vector<std::string> recent_media;
    // The refused files' names, one a line, for the "Unsupported Format" question.
    std::string unsupported_lines;
    // The Import Directory list's pictures to make: path and thumbnail row.
    std::vector<std::pair<std::string, int32_t>> list_thumbnails;
};

// True when the point lies on track B's side of the compare picture.
bool DropPointOnViewerB(float x, float y, const std::optional<ComparePictureRecord>& picture);
// The drop point: the simulated point, else the cursor on the screen.
std::optional<DropPoint> DropPointInScreen(const PendingDropLists& pending, const DropWindowFacts& window);
// The same point in the window's coordinates.
std::optional<DropPoint> DropPointInWindow(const PendingDropLists& pending, const DropWindowFacts& window);

// Sorts one drop (null entries ignored) into the chat, a note's attachment
// zone, the colour loader, the Import Directory list or the pending drop.
// Refused paths (gone, unreadable, unknown kind) are logged and returned with
// the mode.
DropOutcome HandleWindowDrop(WindowDropContext& context, const DropWindowFacts& window, int count,
                             const char* const* paths, const DropSurroundings& around);
