#pragma once
// The File > Tracker... window: the sites with their form, the connection,
// the project and playlist chooser, the loaded rows with their previews, and
// publishing. Each frame a snapshot of the controller is drawn and what the
// user asked for comes back as an actions record that the controller applies;
// drawing never calls the controller.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "model/playlist_item.h"
#include "tracker/status_mapping.h"  // TrackerKindLabel
#include "tracker/tracker_records.h"
#include "tracker/ui/publish_summary.h"

class TrackerController;

struct TrackerPanelState {
    bool open = false;
    bool focus_request = false;
    bool focus_publish = false;
    bool focus_playlist = false;
    bool form_open = false;
    TrackerSiteConfig form_site;
    bool remember = true;
    std::string editing_id;
    std::array<char, 512> secret{};  // wiped whenever the form opens, closes or hands it on
    std::vector<std::string> form_errors;
    std::string project_id;
    std::string playlist_id;
    std::array<char, 128> filter{};  // the playlist filter, kept for the run
    bool publish_status = false;
    bool open_replace_question = false;  // owed until answered
    std::string message;
    std::array<char, 128> reviewer_name{};  // typed at either name question
    std::set<int32_t> unticked;             // publishable rows the user left out, for the whole run
    bool dry_run = false;                   // the confirmation asks for a dry run
    bool open_publish_question = false;     // owed until answered
};

// What Replace would take out of the playlist: the rows the user opened
// that came from no tracker, and the question that says so.
struct ReplaceWarning {
    bool warn = false;
    int32_t count = 0;
    std::string text;
};
ReplaceWarning TrackerReplaceWarning(const std::vector<PlaylistItem>& rows);

struct TrackerSiteRow {
    TrackerSiteConfig site;
    std::optional<bool> secret_kept;
    bool environment_secret = false;
};

// Where a loaded row's media is, as the Loaded section tells it.
enum TrackerLoadedMedia : int32_t { kLoadedLocal = 0, kLoadedCached = 1, kLoadedChecking = 2, kLoadedNotLocal = 3 };
// "local", "cached", "checking" or "not local".
const char* LoadedMediaWord(int32_t media);
// The media state of a tracker row: no path or no frames is not local; a
// path whose probe is pending is checking; a file named as the tracker media
// cache names its previews is cached; anything else local.
int32_t LoadedRowMedia(const PlaylistItem& row, bool probe_pending);
// Whether a playlist's name contains the filter, both in ASCII lower case.
bool PlaylistMatchesFilter(const std::string& name, const std::string& filter);
// The playlist's name, then three blanks and its date when it has one.
std::string PlaylistEntryLabel(const TrackerPlaylist& playlist);
// "cached", "local", "mapped" or "not local": where a previewed row's media is.
const char* PreviewMediaWord(const TrackerPlaylistRow& row);

struct TrackerLoadedRow {
    int32_t row = -1;
    std::string name;
    bool has_media = false;
    bool downloadable = false;
    bool has_note = false;
    int32_t note_state = 0;  // TrackerNotePublishState
    std::string note_sentence;
    int32_t media = kLoadedNotLocal;  // TrackerLoadedMedia
    bool downloading = false;
    int64_t preview_size = -1;  // bytes; -1 unknown
};

struct TrackerPanelModel {
    std::vector<TrackerSiteRow> sites;
    std::string notice;
    std::optional<bool> store_encrypted;
    bool plain_secrets_forbidden = false;  // DOVRANE_NO_PLAIN_SECRETS: nothing kept without a keyring
    bool connected = false;
    std::string site_id;
    std::string kind;
    std::string user_name;
    std::string connecting_site;
    std::string connection_text;  // the last sign-in's message
    std::string result_site;      // the site of that sign-in
    bool result_ok = false;
    std::vector<TrackerProject> projects;
    std::vector<TrackerPlaylist> playlists;
    std::vector<TrackerPlaylistRow> preview_rows;  // the chosen playlist as a load would make it
    std::vector<TrackerItem> preview_items;        // the same rows' items, in the same order
    std::vector<TrackerLoadedRow> loaded;
    ReplaceWarning replace_confirm;
    std::string job_text;
    bool busy = false;
    int32_t done = 0;
    int32_t total = 0;
    std::string last_error;
    bool publishing = false;
    bool asking_name = false;  // a publication waits for the reviewer's name
    TrackerPublishSummary summary;
    std::string download_question;  // "3 shots are not on this machine (...)", or empty
    std::size_t downloads_queued = 0;
    std::string link_state = "none";  // until a link arrives
    std::string link_message;
    bool link_waiting = false;  // the link's rows wait for Replace or Append
    std::size_t link_rows = 0;
};

struct TrackerPanelActions {
    bool save_form = false;
    TrackerSiteConfig form_site;
    std::string editing_id;
    std::string secret;
    bool remember = false;
    std::string connect_site;
    std::string forget_site;
    bool disconnect = false;
    bool list_projects = false;
    std::string project_id;
    std::string playlist_id;
    int32_t load_mode = -1;  // 0 replace, 1 append
    int32_t download_row = -1;
    int32_t download_answer = 0;  // to "Download the previews?": 1 download all, 2 later
    bool publish = false;
    std::vector<int32_t> rows;  // the ticked rows, in playlist order
    bool publish_status = false;
    bool dry_run = false;
    bool may_ask_name = false;
    std::string reviewer_name;
    bool name_given = false;
    bool name_cancelled = false;
    bool cancel = false;
    int32_t link_choice = -1;                   // 0 replace, 1 append: where the waiting link's rows go
    ItemRect form_cancel_rect, form_save_rect;  // where the site form's buttons were drawn
};

// `probe_pending` tells whether a media path still waits for its probe (absent: none does).
TrackerPanelModel BuildTrackerPanelModel(const TrackerController& tracker, const std::vector<PlaylistItem>& rows,
                                         const std::function<bool(const std::string&)>& probe_pending = nullptr);
// Draws the window's content into the current window.
TrackerPanelActions DrawTrackerPanel(TrackerPanelState& state, const TrackerPanelModel& model);
void ApplyTrackerPanelActions(TrackerController& tracker, TrackerPanelState& state, const TrackerPanelActions& actions);

// The window itself, once per frame; nothing while it is closed.
void DrawTrackerWindow(TrackerController& tracker, TrackerPanelState& state, const std::vector<PlaylistItem>& rows);
TrackerPanelState& TheTrackerPanelState();
// The window's connection section alone, drawn into the current window and
// carried out (the notes panel's "Connect..." popup).
void DrawTrackerConnectionSection(TrackerController& tracker);
// The rows the Publish section ticks: publishable, and not left out by the user.
std::vector<int32_t> TickedPublishRows(const TrackerPublishSummary& summary, const std::set<int32_t>& unticked);

// The File menu's entries open the window and bring it to the front on its
// next frame. A plain show withdraws a pending playlist request; `to_publish`
// also asks for the Publish section (a request that waits until answered).
void ShowTrackerWindow(bool to_publish);
// Opens the window at its playlists.
void ShowTrackerPlaylists();

// The site list with its form: the Connection section of the window (full)
// and of the notes panel (compact, which also names its connect button
// "Connect" rather than "Test").
void DrawTrackerSites(TrackerPanelState& state, const TrackerPanelModel& model, TrackerPanelActions& actions,
                      bool compact);
// The tooltip of a site form field ("name", "url", "user", "secret") for the
// kind; the Kitsu texts for a kind other than "flow" or "ftrack".
std::string SiteFieldHint(const std::string& kind, const std::string& field);

// "Open Playlist from " + label + "...", "Tracker" for an empty label.
std::string OpenPlaylistMenuText(const std::string& kind_label);
