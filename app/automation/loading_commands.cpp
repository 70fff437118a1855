#include "app/automation/loading_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "app/compare/wipe_divider_layer.h"
#include "app/media_panel/player_media_panel.h"
#include "app/media_panel/window_drop.h"
#include "app/shared_state/loop_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/timeline/timeline_track_rows.h"
#include "foundation/json_text.h"
#include "model/tracking_metadata_json.h"
#include "platform/path_rules.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/add_media_rows_probe.h"
#include "playlist/delete_rows.h"
#include "playlist/move_playlist_row.h"
#include "playlist/open_playlist_file.h"
#include "playlist/pending_drop.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_row_edits.h"
#include "review/annotations/stroke_geometry.h"
#include "settings/recent_lists.h"
#include "ui/toolkit/pointer_helpers.h"
#include "app/commands/command_dispatch.h"

namespace {

using nlohmann::json;

constexpr const char* kNotSupported = "This format is not supported in this build.";

constexpr const char* kMissingPath = "missing 'path' field";

std::string PathErrorAnswer(const std::string& command, const std::string& path, const std::string& reason) {
    return CommandRefusal(command, reason, {{"path", path}});
}

// An error while testing counts as absent.
bool PathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(path), error) && !error;
}

bool EndsWithSwf(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".swf";
}

// The row that shows the path, else a new one; -1 while a Flash file renders.
// `probe` tells whether the row still waits for its clip probe.
int32_t FindOrAddRow(PlaylistManager& playlist, const std::string& path, bool& probe) {
    probe = false;
    if (const int32_t existing = PlaylistRowOfPath(playlist, path); existing >= 0) return existing;
    if (EndsWithSwf(path)) {
        const uint64_t before = playlist.size();
        AddMediaProbedInBackground(path);
        return playlist.size() > before ? static_cast<int32_t>(playlist.size() - 1) : -1;
    }
    probe = true;
    return AppendUnprobedRow(playlist, path);
}

// "load" answers as "open", missing path and all.
std::string Open(IpcRequest& request, const CommandContext& context) {
    if (!request.Args().Has("path"))
        return CommandRefusal("open", kMissingPath, json::object(), AnswerLayout::StatusFirst);
    std::string path = *request.Args().Text("path");
    if constexpr (kBackslashSeparatesGivenPaths) std::replace(path.begin(), path.end(), '\\', '/');
    if (!PathExists(path)) return PathErrorAnswer("open", path, "file not found");
    // No extension gate: the row's reader decides, and a file it cannot read
    // still becomes a row that says so.
    if (const std::string refusal = MediaPathNeverReadNotice(path); !refusal.empty())
        return PathErrorAnswer("open", path, refusal);
    if (context.services.playlist == nullptr) throw std::runtime_error("the playlist is not ready yet");
    AddRecentMedia(path);
    bool probe = false;
    const int32_t index = FindOrAddRow(*context.services.playlist, path, probe);
    if (index < 0) return PathErrorAnswer("open", path, "still rendering, no playlist item yet");
    context.load_row(index, false);
    if (probe) RequestClipProbe(index);
    return CommandOk("open", {{"path", path}, {"playlist_idx", index}});
}

// After a playlist file replaced the rows: the document's own current row,
// as a dropped playlist file opens; row 0 when it names none.
void ShowReplacedPlaylist(const CommandContext& context) {
    if (!Playlist().empty()) context.load_row(std::max(CurrentRowIndex(), 0), true);
}

// The document is read and checked before the playlist changes, so a file
// that is refused leaves the rows as they were.
std::string LoadPlaylist(IpcRequest& request, const CommandContext& context) {
    const std::string path = *request.Args().Text("path");
    if (!PathExists(path)) return PathErrorAnswer("load-playlist", path, "file not found");
    if (context.services.playlist == nullptr) throw std::runtime_error("the playlist is not ready yet");
    // Edit lists, CSV and OpenTimelineIO files replace the rows as the player's own documents do.
    if (IsPlaylistOrEditFile(path) && !IsOwnPlaylistDocument(path)) {
        const OpenPlaylistFileResult opened = OpenPlaylistFile(path, false);
        if (!opened.ok) return PathErrorAnswer("load-playlist", path, opened.error);
    } else if (std::string why; !context.services.playlist->LoadFromJson(path, false, &why)) {
        return PathErrorAnswer("load-playlist", path,
                               (why.empty() ? "the file could not be read as a playlist (.qjl)" : why) +
                                   "; the playlist was left as it was");
    }
    AddRecentPlaylist(path);
    ShowReplacedPlaylist(context);
    return CommandOk("load-playlist", {{"path", path}});
}

std::string PlaylistAdd(IpcRequest& request, const CommandContext& context) {
    const std::string path = *request.Args().Text("path");
    // Refused as a drop refuses them, instead of leaving a row that can never play.
    if (!PathExists(path)) return PathErrorAnswer("playlist-add", path, "file not found");
    if (const std::string refusal = MediaRefusalOf(path); !refusal.empty())
        return PathErrorAnswer("playlist-add", path, refusal);
    if (context.services.playlist == nullptr) throw std::runtime_error("the playlist is not ready yet");
    PlaylistManager& playlist = *context.services.playlist;
    const uint64_t before = playlist.size();
    // The probe runs on the probe thread: a file that is slow to open never holds the window.
    AddMediaProbedInBackground(path);
    json answer = json::object();
    if (playlist.size() == before + 1) {
        if (const json* tracking = request.Args().Value("x_tracking")) {
            std::lock_guard lock(playlist.RowMutex);
            playlist.at(before).x_tracking = TrackingMetadataFromJson(*tracking);
        }
        answer["index"] = before;
    }
    if (before == 0 && !playlist.empty()) context.load_row(0, false);
    return CommandOk("playlist-add", answer);
}

// The row index of "index" when it is a JSON integer naming a row; none otherwise.
std::optional<int32_t> RowIndexArgument(const json& value, const PlaylistManager& playlist) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()
            ? value.get<uint64_t>() >= playlist.size()
            : (value.get<int64_t>() < 0 || static_cast<uint64_t>(value.get<int64_t>()) >= playlist.size()))
        return std::nullopt;
    return static_cast<int32_t>(value.get<int64_t>());
}

std::string PlaylistPlay(IpcRequest& request, const CommandContext& context) {
    if (context.services.playlist != nullptr) {
        const std::optional<int32_t> row = RowIndexArgument(*request.Args().Value("index"), *context.services.playlist);
        if (row) context.load_row(*row, false);
    }
    return StatusFirstOk("playlist-play");
}

std::string PlaylistRemove(IpcRequest& request, const CommandContext& context) {
    if (context.services.playlist != nullptr) {
        const std::optional<int32_t> row = RowIndexArgument(*request.Args().Value("index"), *context.services.playlist);
        // The removal holds the frame-request lock and keeps the current row sane.
        if (row)
            RemovePlaylistRowForAutomation(
                *row, [&context](int32_t row) { context.load_row(row, false); }, context.state.playing);
    }
    return StatusFirstOk("playlist-remove");
}

std::string PlaylistMove(IpcRequest& request, const CommandContext& context) {
    const auto from = static_cast<int32_t>(*request.Args().Whole("from"));
    const auto to = static_cast<int32_t>(*request.Args().Whole("to"));
    if (context.services.playlist == nullptr) return StatusFirstOk("playlist-move");
    // "to" is the place before which the row goes, counted with the row still in.
    MovePlaylistRow(*context.services.playlist, from, to, RowOrderHooks{DropImGuiActiveItem});
    return StatusFirstOk("playlist-move");
}

// The texts of "paths" (an item of another kind is passed over), then "path".
std::vector<std::string> DroppedPaths(const CommandArgs& args) {
    std::vector<std::string> paths;
    if (const json* list = args.Value("paths")) {
        for (const json& element : *list)
            if (element.is_string()) paths.push_back(element.get<std::string>());
    }
    if (std::optional<std::string> single = args.Text("path")) paths.push_back(std::move(*single));
    return paths;
}

// The named target's point on screen as last drawn (none while it is not
// shown), else the request's own "x" and "y".
std::optional<DropPoint> DropTargetPoint(const CommandArgs& args, const std::string& at, const MainLoopState& state) {
    if (at == "track_a" || at == "track_b") {
        const auto centre = TrackHeaderCentre(at == "track_a" ? 0 : 1);
        if (!centre) return std::nullopt;
        return DropPoint{centre->first, centre->second};
    }
    if (at == "viewport_b") {
        const std::optional<PixelPoint> side = TrackBSideCentre(state);
        if (!side) return std::nullopt;
        return DropPoint{side->x, side->y};
    }
    const std::optional<double> x = args.Number("x");
    const std::optional<double> y = args.Number("y");
    if (x && y) return DropPoint{static_cast<float>(*x), static_cast<float>(*y)};
    return std::nullopt;
}

const char* DropTargetName(int32_t drop_mode) {
    switch (drop_mode) {
        case 2: return "load_on_track_b";
        case 1: return "insert_after_current";
        default: return "default";
    }
}

std::string Drop(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    const std::vector<std::string> paths = DroppedPaths(args);
    const std::string at = args.Text("at").value_or("");
    const std::optional<DropPoint> point = DropTargetPoint(args, at, context.state);
    if (paths.empty()) return CommandRefusal("drop", "missing 'paths'");
    if (!at.empty() && !point) return CommandRefusal("drop", "'" + at + "' is not on screen");
    const bool was_pending = context.state.drop.pending.pending;
    // The window's drop as if the paths had been dropped at `point` (none: the
    // mouse position); it fills the main-loop state's drop.
    const DropOutcome outcome = DropPathsOnWindow(context.media_panel_player(), paths, point);
    json answer = {{"target", DropTargetName(outcome.drop_mode)}};
    if (point) {
        answer["x"] = point->x;
        answer["y"] = point->y;
    }
    if (outcome.refused.empty()) return CommandOk("drop", answer);
    answer["refused"] = outcome.refused;
    if (context.state.drop.pending.pending && !(was_pending && outcome.refused.size() == paths.size()))
        return CommandOk("drop", answer);
    const std::string refusal = MediaRefusalOf(outcome.refused.front());
    answer["path"] = outcome.refused.front();
    return CommandRefusal("drop", refusal.empty() ? kNotSupported : refusal, answer);
}

std::string PlaylistClear(IpcRequest&, const CommandContext&) {
    ClearPlaylistAction();
    return StatusFirstOk("playlist-clear");
}

}  // namespace

std::vector<CommandEntry> LoadingCommands() {
    // Each reads its path as it always has: a member that is not a text is
    // refused in the JSON library's words.
    auto path = [](std::string range, std::string meaning) {
        return TextMember("path").TypedByLibrary().Doc(std::move(range), std::move(meaning));
    };
    // A whole number names a row; any other number changes nothing, so the
    // handler sees whether it was written whole.
    const CommandMember row =
        OneOfMember("index", {IntegerMember("index"), NumberMember("index")})
            .Required()
            .RefusedAs("index must be a finite number")
            .Doc("integer, a row index: 0 to the last row (another number changes nothing), required", "the row");
    CommandEntry load_playlist{
        "load-playlist",
        LoadPlaylist,
        {path("text, required", "an existing .qjl, .json, .edl, .csv or .otio file").Required()},
        {"path"},
        {"Replaces the rows with a playlist document (.qjl) or an edit list, CSV or OpenTimelineIO file; a file that "
         "cannot be read leaves the playlist as it was.",
         R"({"cmd":"load-playlist","path":"/reviews/today.qjl"})",
         R"({"cmd":"load-playlist","path":"/reviews/today.qjl","status":"ok"})"},
        kReachesFiles};
    load_playlist.missing_answer = kMissingPath;
    load_playlist.refusal_layout = AnswerLayout::StatusFirst;
    return {
        {"open",
         Open,
         {path("text, required", "an existing file; web addresses, pipes and stream playlists are refused")},
         {"path", "playlist_idx"},
         {"Opens a media file: its row when the playlist has one, else a new row, and shows it.",
          R"({"cmd":"open","path":"/shots/sh010.mov"})",
          R"({"cmd":"open","path":"/shots/sh010.mov","playlist_idx":0,"status":"ok"})"},
         kReachesFiles},
        {"load",
         Open,
         {path("text, required", "as with \"open\"")},
         {"path", "playlist_idx"},
         {"The same as \"open\".", R"({"cmd":"load","path":"/shots/sh010.mov"})",
          R"({"cmd":"open","path":"/shots/sh010.mov","playlist_idx":0,"status":"ok"})"},
         kReachesFiles},
        std::move(load_playlist),
        {"playlist-add",
         PlaylistAdd,
         {path("text, required", "an existing media file").Required(),
          ObjectMember("x_tracking").Doc("object, optional", "pipeline tracking data kept with the row")},
         {"index?"},
         {"Adds a row for a media file; its probe runs in the background.",
          R"({"cmd":"playlist-add","path":"/shots/sh020.mov"})", R"({"cmd":"playlist-add","index":1,"status":"ok"})"},
         kReachesFiles},
        {"playlist-play",
         PlaylistPlay,
         {row},
         {},
         {"Shows a row; an index that names no row changes nothing.", R"({"cmd":"playlist-play","index":1})",
          R"({"status":"ok","cmd":"playlist-play"})"}},
        {"playlist-remove",
         PlaylistRemove,
         {row},
         {},
         {"Removes a row; an index that names no row changes nothing.", R"({"cmd":"playlist-remove","index":1})",
          R"({"status":"ok","cmd":"playlist-remove"})"}},
        {"playlist-move",
         PlaylistMove,
         {Int32Member("from").Required().Doc("integer, 0 to the last row, required", "the row to move"),
          Int32Member("to").Required().Doc("integer, 0 to the row count, required",
                                           "the place before which it goes, counted with it still in")},
         {},
         {"Moves a row; places outside the playlist change nothing.", R"({"cmd":"playlist-move","from":0,"to":2})",
          R"({"status":"ok","cmd":"playlist-move"})"}},
        {"playlist-clear",
         PlaylistClear,
         {},
         {},
         {"Empties the playlist.", R"({"cmd":"playlist-clear"})", R"({"status":"ok","cmd":"playlist-clear"})"}},
        {"drop",
         Drop,
         {ArrayMember("paths")
              .RefusedAs("missing 'paths'")
              .Doc("array of texts; or \"path\", one text; without either the drop answers \"missing 'paths'\"",
                   "the files"),
          TextMember("path").Doc("text; in place of \"paths\"", "one file"),
          TextMember("at").Doc("\"track_a\", \"track_b\" or \"viewport_b\"; optional",
                               "a place on screen; refused while not shown"),
          NumberMember("x").Doc("number, with \"y\"; optional", "window pixels"),
          NumberMember("y").Doc("number, with \"x\"; optional", "window pixels")},
         {"target", "x?", "y?", "refused?"},
         {"Drops files on the window as the desktop does: on a named place as last drawn, on a point, or under "
          "the pointer; \"target\" tells what the drop does. Media it cannot read are listed in \"refused\".",
          R"j({"cmd":"drop","paths":["/shots/sh020.mov"],"x":640,"y":300})j",
          R"j({"cmd":"drop","status":"ok","target":"default","x":640.0,"y":300.0})j"},
         kReachesFiles},
    };
}
