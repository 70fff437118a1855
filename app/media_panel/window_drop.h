#pragma once
// Files dropped on the window (or handed to the "drop" command): sorted into
// the chat, a note, the colour loader, the Import Directory list or the
// pending drop, which the loop places in the same tick; the others are
// refused by name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "playlist/pending_drop.h"

struct GLFWwindow;

// The one kind check of "open", "playlist-add", the open dialog and the drop:
// empty for a regular file whose content or extension is a picture or movie
// kind this build reads, or a playlist document; otherwise the notice saying
// why not (an empty file, an address, a pipe or a stream playlist each have
// their own; any other file has the unsupported-format text).
std::string MediaRefusalOf(const std::string& path);
bool IsSupportedMediaFile(const std::string& path);

// Routes the window's file drops to `on_drop` (main thread, inside the
// window system's event processing).
void InstallWindowDropCallback(GLFWwindow* window, std::function<void(std::vector<std::string>)> on_drop);

// ---- The full drop: chat, note attachments, colour configurations, the
// Import Directory list and the pending drop ---------------------------------

// What a drop did with a list of paths.
struct DropOutcome {
    int32_t drop_mode = 0;             // 0 default, 1 insert after the current row, 2 load on track B
    std::vector<std::string> refused;  // paths it would not take, in order
};

struct DropRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

// A note card's attachment zone as the notes tab registered it while drawing.
struct NoteAttachmentZone {
    DropRect rect;  // screen coordinates
    int32_t row = -1;
    uint64_t frame = 0;  // the interface frame that registered it
};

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

// The services of other areas the drop calls. Empty members do nothing (and
// answer no, none or empty).
struct WindowDropHooks {
    // Chat: whether it takes a drop at this cursor (window coordinates).
    std::function<bool(std::optional<DropPoint> cursor_in_window)> chat_takes_drop;
    // Attaches the files to the chat's draft (pictures wait to be sent, other files are cited).
    std::function<void(const std::vector<std::string>& paths)> attach_to_chat;
    // Review notes.
    std::function<std::vector<NoteAttachmentZone>()> note_attachment_zones;
    std::function<uint64_t()> interface_frame;
    std::function<void(int32_t row, const std::string& path)> queue_note_attachment;
    // Colour.
    std::function<void(const std::string& path)> request_colour_config;
    // Playlist, preferences and recent lists.
    std::function<bool()> playlist_empty;
    std::function<bool()> auto_detect_sequence;
    std::function<void(const std::string& path)> add_recent_playlist;
    std::function<void(const std::string& path)> add_recent_media;
    // Timeline rows (0 A, 1 B) drawn in the last frame, and the compare picture.
    std::function<std::optional<DropRect>(int32_t track)> track_row_rect;
    std::function<std::optional<ComparePictureRecord>()> compare_picture;
    // The wipe's axis fraction of a point (u, v in 0..1) on the compare picture.
    std::function<float(float u, float v, const ComparePictureRecord& picture)> wipe_axis_fraction;
    // Import Directory list.
    std::function<void(uint32_t texture)> delete_texture;
    std::function<void(const std::string& path, int32_t row)> queue_list_thumbnail;
    // A short notice for the user (refused paths).
    std::function<void(const std::string& text)> show_notice;
    // The refused files, one a line, for the "Unsupported Format" question;
    // null: they go to `show_notice`.
    std::function<void(const std::string& lines)> report_unsupported;
};

// True when the point lies on track B's side of the last compare picture.
bool DropPointOnViewerB(float x, float y, const WindowDropHooks& hooks);
// The drop point: the simulated point, else the cursor on the screen.
std::optional<DropPoint> DropPointInScreen(const PendingDropLists& pending, const DropWindowFacts& window);
// The same point in the window's coordinates.
std::optional<DropPoint> DropPointInWindow(const PendingDropLists& pending, const DropWindowFacts& window);

// Sorts one drop (null entries ignored) into the chat, a note's attachment
// zone, the colour loader, the Import Directory list or the pending drop.
// Refused paths (gone, unreadable, unknown kind) are logged, shown in a
// notice and returned with the mode.
DropOutcome HandleWindowDrop(WindowDropContext& context, const DropWindowFacts& window, int count,
                             const char* const* paths, const WindowDropHooks& hooks);
