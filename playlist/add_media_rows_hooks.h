#pragma once
// What adding media rows needs of the floors above the playlist (the viewer,
// the colour pipeline, the naming rules, the review session) and of the Flash
// exporter. Start-up installs them right after the compression cache opens;
// until then each one is skipped. Safe from any thread: a caller takes a
// shared copy and calls it outside the slot's lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PlaylistItem;

// Renders a Flash file to numbered pictures. True with the first frame's
// path, the frame count and the rate; false with an error text.
using PlaylistSwfRender = std::function<bool(const std::string& swf_path, std::string& first_frame,
                                             int32_t& frame_count, double& frame_rate, std::string& error)>;
// Shows a sentence to the user (a viewer notice).
using PlaylistNotice = std::function<void(const std::string& text)>;

void SetPlaylistSwfRenderHook(PlaylistSwfRender hook);
void SetPlaylistNoticeHook(PlaylistNotice hook);

// Calls the render hook; false with "no renderer" as the error when none is
// installed or it gave no reason.
bool RenderSwfThroughHook(const std::string& swf_path, std::string& first_frame, int32_t& frame_count,
                          double& frame_rate, std::string& error);
// Passes the text to the notice hook; nothing when none is installed.
void ShowPlaylistNotice(const std::string& text);
// A probed row's notice. A missing file's is only logged: the viewer raises
// that one for the row on screen, where a probe in the background would name
// whichever row it happened to look at.
void ShowProbedRowNotice(const std::string& text, bool media_missing);

// The naming rules' search of a row's file name, made before the row is
// placed: a long list's searches run beside one another, and the filing
// under the playlist's lock takes the result while the row's path and the
// rule's pattern are still the ones it was made for.
struct RowNameMatch {
    std::string path;
    std::string pattern;
    // False when the search is left to the filing: the pattern did not
    // compile or the search hit its limits, which the filing logs.
    bool searched = false;
    bool found = false;
    std::vector<std::optional<std::string>> groups;
};

// The naming search of one path; safe from any thread.
using RowNameSearch = std::function<RowNameMatch(const std::string& path)>;

// The services an added row is registered with once it is placed.
struct AddedRowServices {
    // Parses the row's path into its sequence, shot, department and version,
    // with the row's search when one was made ahead (else none).
    std::function<void(PlaylistItem& row, const RowNameMatch* match)> apply_naming_rules;
    // On the loading thread: that search, with the naming rules as they stand.
    std::function<RowNameSearch()> row_name_search;
    // Asks the colour pipeline to look at the row's path.
    std::function<void(int32_t row, const std::string& path)> queue_row_path_request;
};

void SetAddedRowServices(AddedRowServices services);
// The services installed last; empty ones before any install.
std::shared_ptr<const AddedRowServices> CurrentAddedRowServices();

// The Flash frame cache and the asynchronous Flash render ("qj-swf"). Without
// `start_render` a Flash file is rendered synchronously while it is added.
struct FlashRowRenderHooks {
    // True when the profile folder's Flash frame cache holds a render of the file.
    std::function<bool(const std::string& swf_path)> has_cached_render;
    // Starts rendering the file; the finished render adds its row later.
    std::function<void(const std::string& swf_path)> start_render;
};

void SetFlashRowRenderHooks(FlashRowRenderHooks hooks);
std::shared_ptr<const FlashRowRenderHooks> CurrentFlashRowRenderHooks();
