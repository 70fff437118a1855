/*
 * Lets scripts announce a version's media, play it, save the playlist and store review context for
 * a shot. The commands media-ready and play-version meet in the version matrix: the first marks a
 * version available, stores its path and sees to a playlist row, and the second refuses until all
 * three are there. The matrix and the playlist rows have separate locks, taken one after the
 * other. Handlers check their members before they change anything. The distrib commands share one
 * function, which checks and then refuses.
 */
#include "app/automation/pipeline_commands.h"

#include <map>
#include <mutex>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/automation/command_dispatch.h"
#include "app/automation/command_hooks.h"
#include "app/automation/command_readers.h"
#include "foundation/main_loop_wake.h"
#include "foundation/name_checks.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "versions/version_matrix.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr size_t kLongestContextText = 200;
// Other members of a request are ignored by the context code. This order is also the order of the
// names in the reply's "given" list.
constexpr const char* kContextKeys[] = {"project", "sequence", "shot", "version", "department", "artist"};

std::string Written(const json& answer) { return JsonText(answer); }

// Compares paths as exact text, so a different spelling of the same file is not found. Of
// duplicate rows the first wins, and -1 means none. The index holds only until rows are next
// added, moved or removed.
int32_t RowOfPath(const std::string& path) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (playlist.at(i).path == path) return static_cast<int32_t>(i);
    return -1;
}

// The pipeline's answer to a media request: the version is marked on this
// computer (or not, with the pipeline's error) and gets a playlist row.
std::string IpcMediaReady(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks& hooks) {
    const json& body = request.Json();
    std::optional<std::string> id, path, error;
    // The braced list runs the three reads in order before the loop starts, so the optionals are
    // all filled and the first refusal is the one answered. An empty text means no refusal.
    for (std::string refusal : {ReadText(body, "version_id", id), ReadText(body, "path", path),
                                ReadText(body, "error", error)}) {
        if (!refusal.empty()) return CommandRefusal("media-ready", refusal);
    }
    if (!id || (!path && !error)) return CommandRefusal("media-ready", "version_id, and a path or an error, are needed");
    // Checked before the matrix is touched, so a refused path leaves the version as it was. When
    // both a path and an error are sent, the path decides and the error is not used.
    if (path) {
        if (std::string refusal = PipelinePathRefusal(*path); !refusal.empty())
            return Written({{"cmd", "media-ready"}, {"status", "error"}, {"reason", refusal}, {"path", *path}});
    }
    {
        // The pointer found below is used only under this lock. The block ends before the playlist
        // is searched, so the two locks are not held together.
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), *id);
        if (version == nullptr) return CommandRefusal("media-ready", "no version " + *id + " on the Version Board");
        // An error without a path makes the version unavailable but keeps any path stored earlier.
        // The generation is raised last, after both fields are set.
        version->available = path.has_value();
        if (path) version->item.path = *path;
        VersionMatrixGeneration().fetch_add(1);
    }
    if (!path) return Written({{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}, {"error", *error}});
    // The search first keeps a repeated announcement from adding a second row. The answer searches
    // again to report the new row, or -1 if none appeared.
    if (RowOfPath(*path) < 0 && hooks.add_media_to_playlist) hooks.add_media_to_playlist(*path);
    return Written({{"cmd", "media-ready"}, {"status", "ok"}, {"played", false}, {"row", RowOfPath(*path)},
                    {"view_kept", true}});
}

std::string IpcPlayVersion(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks& hooks) {
    std::optional<std::string> id;
    if (!ReadText(request.Json(), "version_id", id).empty() || !id || id->empty())
        return CommandRefusal("play-version", "version_id (a version of the Version Board) is required");
    std::string path;
    {
        // The path is copied out under the lock, so the row search and the loading hook run
        // without holding the matrix.
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        const MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), *id);
        if (version == nullptr) return CommandRefusal("play-version", "no version " + *id + " on the Version Board");
        if (!version->available || version->item.path.empty())
            return CommandRefusal("play-version", "version " + *id + " is not on this computer yet");
        path = version->item.path;
    }
    const int32_t row = RowOfPath(path);
    if (row < 0) return CommandRefusal("play-version", "version " + *id + " has no playlist row yet");
    if (hooks.load_playlist_item) hooks.load_playlist_item(row);
    return Written({{"cmd", "play-version"}, {"status", "ok"}, {"row", row}, {"path", path}});
}

std::string IpcSavePlaylist(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&) {
    const auto path = request.Json().find("path");
    // The order of the tests matters: the iterator may only be followed once it is known not to be
    // the end, and get<std::string>() throws on a value that is not a string.
    if (path == request.Json().end() || !path->is_string() || path->get<std::string>().empty())
        return CommandRefusal("save-playlist", "path is required");
    const std::string target = path->get<std::string>();
    if (!Playlist().SaveToFile(target)) return CommandRefusal("save-playlist", "could not write " + target);
    return CommandOk("save-playlist", {{"path", target}});
}

// The review context of each media path, as scripts stored it this run.
using ReviewContext = std::map<std::string, std::string>;

std::map<std::string, ReviewContext>& ReviewContexts() {
    static std::map<std::string, ReviewContext> contexts;
    return contexts;
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx: "é" is
// C3 A9, and only C3 counts, giving 1. The result means something for valid UTF-8 only, so the
// caller tests that first.
size_t CodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Returns an empty text on success and sets row, else the reason. A bad index is refused and does
// not fall back to the row on screen.
std::string ContextRow(const json& body, int32_t& row) {
    const int32_t rows = static_cast<int32_t>(Playlist().size());
    if (const auto index = body.find("index"); index != body.end()) {
        if (!index->is_number_integer()) return "index: a row of the playlist";
        const int64_t asked = index->get<int64_t>();
        // Compared as 64 bits before it is narrowed; otherwise 4294967296 would turn into row 0.
        if (asked < 0 || asked >= rows) return "index: no such row in the playlist";
        row = static_cast<int32_t>(asked);
        return {};
    }
    row = CurrentRowOnScreen();
    return row >= 0 && row < rows ? std::string() : std::string("no shot on screen");
}

std::string IpcSetReviewContext(IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&) {
    const json& body = request.Json();
    // Collects the texts apart from the stored ones, so a refusal for a later key or for the row
    // leaves the stored context unchanged.
    ReviewContext given;
    for (const char* key : kContextKeys) {
        const auto value = body.find(key);
        if (value == body.end()) continue;
        if (!value->is_string()) return CommandRefusal("set-review-context", std::string(key) + ": a string");
        const std::string text = value->get<std::string>();
        if (!IsValidUtf8(text) || CodePoints(text) > kLongestContextText)
            return CommandRefusal("set-review-context", std::string(key) + ": " +
                                                            std::to_string(kLongestContextText) +
                                                            " characters at most");
        given[key] = text;
    }
    int32_t row = -1;
    if (std::string refusal = ContextRow(body, row); !refusal.empty())
        return CommandRefusal("set-review-context", refusal);
    std::string path = Playlist().CopyItemAt(static_cast<uint64_t>(row)).path;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Creates an empty context on a path's first use. The loop then merges: keys not sent keep
    // their earlier text, and an empty string replaces it.
    ReviewContext& stored = ReviewContexts()[path];
    for (const auto& [key, text] : given) stored[key] = text;
    RequestMainLoopWake(7);
    json context = json::object();
    json names = json::array();
    for (const char* key : kContextKeys) {
        const auto found = stored.find(key);
        // The reply has every key, with "" for one never stored. The "given" list tells that case
        // from a text stored as empty.
        context[key] = found == stored.end() ? "" : found->second;
        if (found != stored.end()) names.push_back(key);
    }
    context["index"] = row;
    context["given"] = names;
    return CommandOk("set-review-context", {{"context", context}});
}

// The secure distribution is not built: each command's members are checked
// as the distribution would check them, then the command says so.
std::string DistribRefusal(const std::string& command, const json& body) {
    // Every way through ends in a refusal; the checks only decide which reason is given. This one
    // and the next apply to each distrib command, the rest to the command they name.
    if (const auto expiry = body.find("expiry"); expiry != body.end()) {
        const bool known = expiry->is_string() && (*expiry == "end_of_session" || *expiry == "48h" || *expiry == "7d");
        if (!known) return CommandRefusal(command, "expiry must be \"end_of_session\", \"48h\" or \"7d\"");
    }
    if (const auto originals = body.find("allow_originals"); originals != body.end() && !originals->is_boolean())
        return CommandRefusal(command, "allow_originals must be a boolean");
    // The contains test must come first, because operator[] on a const object is undefined for a
    // missing key.
    if (command == "distrib-send" && (!body.contains("on") || !body["on"].is_boolean()))
        return CommandRefusal(command, "missing boolean 'on'");
    if (command == "distrib-confirm" &&
        !(body.contains("seat") && body["seat"].is_string() && body.contains("code") && body["code"].is_string()))
        return CommandRefusal(command, "needs \"seat\" and \"code\" (strings)");
    if (command == "distrib-open") {
        // Static, so the pattern is compiled on the first distrib-open and then reused.
        static const std::regex kPackageId("^[0-9a-f]{32}$");
        const auto package = body.find("package_id");
        const auto shot = body.find("shot");
        const bool package_ok = package != body.end() && package->is_string() &&
                                std::regex_match(package->get<std::string>(), kPackageId);
        const bool shot_ok = shot != body.end() && shot->is_number_integer() && shot->get<int64_t>() >= 0;
        if (!package_ok || !shot_ok)
            return CommandRefusal(command, "needs \"package_id\" (32 lowercase hexadecimal digits) and \"shot\" (an "
                                           "index from 0)");
        if (const auto zoom = body.find("zoom"); zoom != body.end() && !(*zoom == "fit" || *zoom == "100%"))
            return CommandRefusal(command, "zoom must be \"fit\" or \"100%\"");
    }
    return CommandRefusal(command, "the secure distribution is not in this build");
}

}  // namespace

void RegisterPipelineCommands(CommandTable& table) {
    RegisterCommand(table, "media-ready", IpcMediaReady);
    RegisterCommand(table, "play-version", IpcPlayVersion);
    RegisterCommand(table, "save-playlist", IpcSavePlaylist);
    RegisterCommand(table, "set-review-context", IpcSetReviewContext);
    // One lambda without captures serves the four names, because DistribRefusal learns from the
    // request which command was sent.
    for (const char* name : {"distrib-open", "distrib-send", "distrib-confirm", "distrib-status"}) {
        RegisterCommand(table, name, [](IpcRequest& request, MainLoopState&, PlayerServices&, CommandHooks&) {
            return DistribRefusal(request.Command(), request.Json());
        });
    }
}
