/*
 * Answers pipeline commands that save the playlist, set a row's review texts, play versions from
 * the shared version matrix and refuse the distribution commands. Handlers check their arguments,
 * act, and return a JSON reply; most wake the main loop after changing what it shows. Playing a
 * version and receiving its fetched media meet in one function: it plays media that is here and
 * otherwise sends a request, whose later answer is recorded in the matrix and may come back
 * through that function. The matrix and the playlist rows each have their own mutex.
 */
#include "app/automation/review/pipeline_commands.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "app/compare/compare_commands.h"
#include "automation/automation_event_sender.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "media/cache/ram_cache.h"
#include "foundation/main_loop_wake.h"
#include "foundation/name_checks.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/playlist_manager.h"
#include "review/notes/review_context.h"
#include "versions/media_ready_answer.h"
#include "versions/pending_version_requests.h"
#include "versions/pipeline_version_request.h"
#include "versions/version_matrix.h"
#include "viewer/viewer_notice.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Counted in code points, not bytes, and inclusive: 200 characters pass, 201 are refused. The
// member documentation of the command repeats the number.
constexpr size_t kLongestContextText = 200;

std::string Written(const json& answer) { return JsonText(answer); }

// The comparison is exact, so another spelling of the same file is not found. When several rows
// hold the path the first one is returned, and -1 when none does. The lock ends with the call, so
// the index describes the playlist at that moment.
int32_t RowOfPath(const std::string& path) {
    PlaylistManager& playlist = Playlist();
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (uint64_t i = 0; i < playlist.size(); ++i)
        if (playlist.at(i).path == path) return static_cast<int32_t>(i);
    return -1;
}

// A folder is media only when it holds a numbered picture sequence.
bool HoldsNumberedPictures(const std::string& folder) {
    // The error-code forms are used so that nothing is thrown for a folder that is missing or
    // cannot be read; the loop ends and the answer is false.
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        // is_regular_file follows links, so a link to a picture would pass it; the second test
        // leaves links out.
        if (!entry->is_regular_file(code) || entry->is_symlink(code)) continue;
        // Only the last character before the extension is tested: "plate.0101.exr" has the stem
        // "plate.0101" and counts, "plate_final.exr" does not. One such file is enough, and its
        // extension is not looked at. The cast matters because isdigit is undefined for negative
        // char values.
        const std::string stem = entry->path().stem().string();
        if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) return true;
    }
    return false;
}

// The pipeline names files it fetched: only a regular file or a sequence folder is taken.
std::string FetchedMediaRefusal(const std::string& path) {
    // The text of the path is judged before the file system is asked about it.
    if (std::string refusal = PipelinePathRefusal(path); !refusal.empty()) return refusal;
    std::error_code code;
    // When the status cannot be read, or nothing is there, it is neither a regular file nor a
    // directory, so the path falls through to the refusal below.
    const fs::file_status status = fs::status(path, code);
    if (fs::is_regular_file(status)) return {};
    if (fs::is_directory(status) && HoldsNumberedPictures(path)) return {};
    return "not a regular file or a folder of a picture sequence";
}

// Returns whether the matrix knows the version, not whether its media arrived. The label, shot and
// version name with a space between them, is filled in either case, so a failed fetch can be named
// too.
bool NoteBoardVersionMedia(const MediaReady& ready, std::string& label) {
    std::lock_guard<std::mutex> lock(VersionMatrixMutex());
    VersionMatrixPlace place;
    MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), ready.version_id, &place);
    if (version == nullptr) return false;
    label = place.shot + " " + version->name;
    // A failed fetch leaves the entry and the generation as they were; the version does not become
    // available.
    if (!ready.error.empty()) return true;
    version->available = true;
    version->item.path = ready.path;
    // Raised while the lock is still held and only after the entry has changed, so a new
    // generation goes with the new path.
    VersionMatrixGeneration().fetch_add(1);
    return true;
}

// Plays a Version Board version on its track: track B shows its file;
// track A loads its row, added when the playlist has none. A version whose
// media is not here is asked of the pipeline for that track, and `requested`
// says so. The matrix lock is held only for the look-up.
bool PlayBoardVersion(const std::string& version_id, int32_t track, bool& requested, const CommandContext& context) {
    // Set before any return, so the caller can read it after a failure as well.
    requested = false;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(VersionMatrixMutex());
        const MatchedShot* version = FindInVersionMatrix(TheVersionMatrix(), version_id);
        if (version == nullptr) return false;
        // The path is copied out because the pointer into the matrix must not be used once the
        // lock is released.
        if (version->available) path = version->item.path;
    }
    // Empty both for a version that is not available and for an available one without a path.
    // Nothing plays yet in this case: true means the request went out, and `requested` is what
    // tells that apart from playing.
    if (path.empty()) {
        requested =
            RequestVersionsFromPipeline(version_id, track, SteadyNowSeconds(), AutomationEventSender(&context.ipc));
        return requested;
    }
    // Track 1 is B; any other value is treated as A. Without a RAM cache B cannot load and the
    // result is false. The reason from the loader is not passed on, so the caller learns only that
    // it failed.
    if (track == 1) {
        std::string reason;
        return context.ram_cache != nullptr && LoadPathOnTrackB(context.state, *context.ram_cache, path, reason);
    }
    // A file already in the playlist is not added a second time. The row is looked up again after
    // adding, since its index is taken from the path, and if it is still not found the version
    // counts as not played.
    if (RowOfPath(path) < 0) AddMediaProbedInBackground(path);
    const int32_t row = RowOfPath(path);
    if (row < 0) return false;
    context.load_row(row, false);
    return true;
}

// The reply to the pipeline's answer: the version is recorded on the board
// and played through `play` where it was asked for while the view is
// unchanged; the playing state it sets wins over the start-of-playback rule
// of a clip still on its way to the screen.
json MediaReadyReply(const MediaReady& ready, const MediaReadyHandlers::PlayFunction& play,
                     const CommandContext& context) {
    // The answering logic reaches the board, the view and the clock only through these functions.
    // The lambda holds the context by reference, so it is valid only as long as that context is.
    MediaReadyHandlers handlers;
    handlers.note_version_media = NoteBoardVersionMedia;
    handlers.current_track_path = CurrentTrackPath;
    handlers.notice = ShowViewerNotice;
    handlers.play = play;
    handlers.set_playing = [&context](bool value) {
        context.state.playing = value;
        KeepCommandedPlayingThroughSwitch(context.state, context.media, value);
    };
    handlers.clock = SteadyNowSeconds;
    return AnswerMediaReady(ready, ThePendingMediaRequests(), handlers);
}

// Only a regular file or a sequence folder is taken from the pipeline.
std::string IpcMediaReady(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    // A member left out and an empty one are treated alike, both as empty text. MediaReadyOf
    // decides from the three whether the answer is complete.
    const MediaReady ready = MediaReadyOf(args.Text("version_id").value_or(""), args.Text("path").value_or(""),
                                          args.Text("error").value_or(""));
    // The file is looked at only when a complete answer reports success. An answer with an error
    // has no file to check, and an incomplete one goes on to the reply function. A refusal here
    // returns before the matrix is touched, so a bad path is not recorded.
    if (ready.complete && ready.error.empty()) {
        if (std::string refusal = FetchedMediaRefusal(ready.path); !refusal.empty())
            return CommandRefusal("media-ready", refusal, {{"path", ready.path}});
    }
    // Binds the context, leaving the three-argument form the handlers take. The flag tells them
    // that playing led to another request to the pipeline instead of a picture.
    const auto play = [&context](const std::string& version_id, int32_t track, bool& asked_again) {
        return PlayBoardVersion(version_id, track, asked_again, context);
    };
    const json reply = MediaReadyReply(ready, play, context);
    RequestMainLoopWake(WakeReason::Ipc);
    return Written(reply);
}

// The checks and the reply are made by PlayVersionAnswer; this handler only supplies the function
// that plays. The main loop is woken after a refusal too.
std::string IpcPlayVersion(IpcRequest& request, const CommandContext& context) {
    std::string answer =
        PlayVersionAnswer(request.Args(), [&context](const std::string& id, int32_t track, bool& requested) {
            return PlayBoardVersion(id, track, requested, context);
        });
    RequestMainLoopWake(WakeReason::Ipc);
    return answer;
}

std::string IpcSavePlaylist(IpcRequest& request, const CommandContext&) {
    const std::string target = request.Args().Text("path").value_or("");
    // A missing path and an empty one get the same refusal, before any file is opened.
    if (target.empty()) return CommandRefusal("save-playlist", "path is required");
    std::string why;
    // The reason is added to the refusal only when the playlist supplied one, so the text does not
    // end in a bare colon.
    if (!Playlist().SaveToFile(target, &why)) {
        return CommandRefusal("save-playlist", "could not write " + target + (why.empty() ? "" : ": " + why));
    }
    return CommandOk("save-playlist", {{"path", target}});
}

size_t CodePoints(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, and every other byte starts a character.
    // For "é", bytes C3 A9, C3 masked gives C0 and counts, A9 masked gives 80 and does not, so the
    // result is 1.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// Picks the row named by "index", else the one on screen. `row` may be written even when the
// second way is refused, so it is valid only with an empty result.
std::string ContextRow(const CommandArgs& args, int32_t& row) {
    const int32_t rows = static_cast<int32_t>(Playlist().size());
    if (const json* index = args.Value("index")) {
        const int64_t asked = index->get<int64_t>();
        // Compared as 64-bit before narrowing, so a huge index is refused instead of wrapping to a
        // small row. An empty playlist refuses index 0 too.
        if (asked < 0 || asked >= rows) return "index: no such row in the playlist";
        row = static_cast<int32_t>(asked);
        return {};
    }
    row = CurrentRowOnScreen();
    return row >= 0 && row < rows ? std::string() : std::string("no shot on screen");
}

std::string IpcSetReviewContext(IpcRequest& request, const CommandContext&) {
    const CommandArgs& args = request.Args();
    // Texts are collected first and stored only after every text and the row have passed, so a
    // refused request changes no stored context. The map's key is the position in
    // kReviewContextKeys.
    std::map<size_t, std::string> given;
    for (size_t i = 0; i < kReviewContextKeys.size(); ++i) {
        const char* key = kReviewContextKeys[i];
        std::optional<std::string> value = args.Text(key);
        if (!value) continue;
        const std::string text = std::move(*value);
        // The validity test comes first because the count equals the number of characters only for
        // well-formed UTF-8.
        if (!IsValidUtf8(text) || CodePoints(text) > kLongestContextText)
            return CommandRefusal("set-review-context", std::string(key) + ": " + std::to_string(kLongestContextText) +
                                                            " characters at most");
        given[i] = text;
    }
    int32_t row = -1;
    if (std::string refusal = ContextRow(args, row); !refusal.empty())
        return CommandRefusal("set-review-context", refusal);
    std::string path = Playlist().PathAt(static_cast<uint64_t>(row));
    // Texts are stored under the path with forward slashes, so "D:\shots\a.mov" and
    // "D:/shots/a.mov" share one context. Because the path is the key and not the row number, rows
    // of the same file share it as well, and it stays with the file when rows move.
    std::replace(path.begin(), path.end(), '\\', '/');
    ReviewContext& stored = StoredReviewContexts()[path];
    // Only the keys in this request are overwritten; texts set by an earlier request stay.
    for (const auto& [index, text] : given) ContextText(stored, index) = text;
    RequestMainLoopWake(7);
    const json context = ReviewContextJson(row);
    return CommandOk("set-review-context", {{"context", context}});
}

// Used both by the entry's member checks and by the handler's own tests, so a wrong kind and a
// wrong value get the same answer.
constexpr const char* kDistribOpenNeeds =
    "needs \"package_id\" (32 lowercase hexadecimal digits) and \"shot\" (an index from 0)";

// The secure distribution is not built: each command's members are checked
// as the distribution would check them (their kinds by the entry), then the
// command says so.
std::string DistribRefusal(const std::string& command, const CommandArgs& args) {
    if (const std::optional<std::string> expiry = args.Text("expiry")) {
        if (!(*expiry == "end_of_session" || *expiry == "48h" || *expiry == "7d"))
            return CommandRefusal(command, "expiry must be \"end_of_session\", \"48h\" or \"7d\"");
    }
    if (command == "distrib-send" && !args.Has("on")) return CommandRefusal(command, "missing boolean 'on'");
    // Presence is all that is tested here; empty text passes.
    if (command == "distrib-confirm" && !(args.Has("seat") && args.Has("code")))
        return CommandRefusal(command, "needs \"seat\" and \"code\" (strings)");
    if (command == "distrib-open") {
        // Static, so the expression is compiled once, on first use. The anchors fix the length: 31
        // digits are refused, and so are uppercase ones.
        static const std::regex kPackageId("^[0-9a-f]{32}$");
        const std::optional<std::string> package = args.Text("package_id");
        const json* shot = args.Value("shot");
        // The test of the optional comes before the dereference, so a missing package id gives
        // false instead of undefined behaviour. The shot's pointer is guarded in the same way.
        const bool package_ok = package && std::regex_match(*package, kPackageId);
        const bool shot_ok = shot != nullptr && shot->get<int64_t>() >= 0;
        if (!package_ok || !shot_ok) return CommandRefusal(command, kDistribOpenNeeds);
        // Optional, so it is judged only after both required members have passed; leaving it out
        // is accepted.
        if (const std::optional<std::string> zoom = args.Text("zoom"); zoom && !(*zoom == "fit" || *zoom == "100%"))
            return CommandRefusal(command, "zoom must be \"fit\" or \"100%\"");
    }
    // Reached when the members are good. This function has no ok answer: a caller tells a
    // malformed request from a well-formed one only by the reason.
    return CommandRefusal(command, "the secure distribution is not in this build");
}

}  // namespace

// Takes the player as a parameter, so the checks and the reply depend on nothing but the arguments
// and that function.
std::string PlayVersionAnswer(const CommandArgs& args, const VersionPlayer& play) {
    const auto refuse = [](const std::string& reason) { return CommandRefusal("play-version", reason); };
    const std::string version_id = args.Text("version_id").value_or("");
    // An empty id would match the board's versions that have none.
    if (version_id.empty()) return refuse("version_id is needed");
    // Without a "track" the version goes to 0, which is track A.
    const int32_t track = static_cast<int32_t>(args.Whole("track").value_or(0));
    bool requested = false;
    // An empty player is refused before it could be called. A version that was only requested from
    // the pipeline counts as success here, and the reply shows it by "requested" being true.
    if (!play || !play(version_id, track, requested))
        return refuse("no version " + version_id + " on the Version Board, or its format is not in this build");
    return CommandOk("play-version", {{"requested", requested}, {"track", track == 1 ? "B" : "A"}});
}

namespace {

// One handler serves the four distribution commands; the command name in the request picks the
// checks and is repeated in the reply.
std::string IpcDistribRefusal(IpcRequest& request, const CommandContext&) {
    return DistribRefusal(request.Command(), request.Args());
}

}  // namespace

// Limits, refusal texts and member names stand here as well as in the handlers, so a change to one
// needs the other. For example, set-review-context loops over kReviewContextKeys while its members
// are listed one by one below. Where the entry and the handler both refuse a missing value, as
// with the version id of play-version, the texts are kept equal so that the caller sees one
// answer.
std::vector<CommandEntry> PipelineCommands() {
    return {
        Changing(
            {"save-playlist",
             IpcSavePlaylist,
             {TextMember("path").RefusedAs("path is required").Doc("text, required, not empty", "the file to write")},
             {"path"},
             {"Writes the playlist as a playlist document; answers \"path is required\" without a path and \"could not "
              "write ...\" when the file cannot be written.",
              R"({"cmd":"save-playlist","path":"/reviews/today.qjl"})",
              R"({"cmd":"save-playlist","path":"/reviews/today.qjl","status":"ok"})"},
             kReachesFiles},
            "writes a playlist file"),
        {"set-review-context",
         IpcSetReviewContext,
         {IntegerMember("index")
              .RefusedAs("index: a row of the playlist")
              .Doc("integer, 0 to the last row; default the row on screen", "the row"),
          TextMember("project").Doc("text of at most 200 characters, optional", "the project"),
          TextMember("sequence").Doc("text of at most 200 characters, optional", "the sequence"),
          TextMember("shot").Doc("text of at most 200 characters, optional", "the shot"),
          TextMember("version").Doc("text of at most 200 characters, optional", "the version"),
          TextMember("department").Doc("text of at most 200 characters, optional", "the department"),
          TextMember("artist").Doc("text of at most 200 characters, optional", "the artist")},
         {"context"},
         {"Sets the texts a row's review names it by (kept for the row's file) and answers the row's context, "
          "\"given\" listing the texts a script set; a text not set is filled from the row where it can be.",
          R"({"cmd":"set-review-context","index":0,"artist":"Dana","version":"v002"})",
          R"({"cmd":"set-review-context","context":{"artist":"Dana","department":"","given":["version","artist"],"index":0,"project":"","sequence":"","shot":"sh010","version":"v002"},"status":"ok"})"}},
        {"distrib-open",
         IpcDistribRefusal,
         {TextMember("package_id")
              .RefusedAs(kDistribOpenNeeds)
              .Doc("text: 32 lowercase hexadecimal digits, required", "the package"),
          IntegerMember("shot").RefusedAs(kDistribOpenNeeds).Doc("integer from 0, required", "the shot in it"),
          TextMember("zoom").Doc("\"fit\" or \"100%\", optional", "the zoom to open at")},
         {},
         {"Not in this build, as \"distrib-status\"; its members are checked first.",
          R"({"cmd":"distrib-open","package_id":"0123456789abcdef0123456789abcdef","shot":0})",
          R"({"cmd":"distrib-open","reason":"the secure distribution is not in this build","status":"error"})"},
         kReachesNetwork},
        {"distrib-send",
         IpcDistribRefusal,
         {FlagMember("on").RefusedAs("missing boolean 'on'").Doc("true or false, required", "sending on"),
          TextMember("expiry")
              .RefusedAs("expiry must be \"end_of_session\", \"48h\" or \"7d\"")
              .Doc("\"end_of_session\", \"48h\" or \"7d\", optional", "how long a package lasts"),
          FlagMember("allow_originals")
              .RefusedAs("allow_originals must be a boolean")
              .Doc("true or false, optional", "originals allowed")},
         {},
         {"Not in this build, as \"distrib-status\"; a request without a true or false \"on\" is refused for that "
          "first.",
          R"({"cmd":"distrib-send","on":true})",
          R"({"cmd":"distrib-send","reason":"the secure distribution is not in this build","status":"error"})"},
         kReachesNetwork},
        {"distrib-confirm",
         IpcDistribRefusal,
         {TextMember("seat")
              .RefusedAs("needs \"seat\" and \"code\" (strings)")
              .Doc("text, required", "the guest's seat"),
          TextMember("code")
              .RefusedAs("needs \"seat\" and \"code\" (strings)")
              .Doc("text, required", "the code the guest gives")},
         {},
         {"Not in this build, as \"distrib-status\"; its members are checked first.",
          R"({"cmd":"distrib-confirm","seat":"s1","code":"4711"})",
          R"({"cmd":"distrib-confirm","reason":"the secure distribution is not in this build","status":"error"})"},
         kReachesNetwork},
        {"distrib-status",
         IpcDistribRefusal,
         {},
         {},
         {"The secure distribution of shots to guests is not in this build: answers \"the secure distribution is "
          "not in this build\".",
          R"({"cmd":"distrib-status"})",
          R"({"cmd":"distrib-status","reason":"the secure distribution is not in this build","status":"error"})"}},
        {"media-ready",
         IpcMediaReady,
         {TextMember("version_id")
              .RefusedAs("version_id, and a path or an error, are needed")
              .Doc("text, required", "the version"),
          TextMember("path")
              .RefusedAs("version_id, and a path or an error, are needed")
              .Doc("text; or \"error\"", "the file fetched"),
          TextMember("error")
              .RefusedAs("version_id, and a path or an error, are needed")
              .Doc("text; or \"path\"", "why it could not be fetched")},
         {"played"},
         {"The pipeline's answer to a \"media-request\": the version's file is here (a regular file or a folder of "
          "a picture sequence), or could not be fetched. It is played where it was asked for while the view is "
          "unchanged.",
          R"j({"cmd":"media-ready","version_id":"v1","path":"/cache/sh010_v001.mov"})j",
          R"j({"cmd":"media-ready","played":false,"status":"ok"})j"}},
        WithMissingAnswer(
            {"play-version",
             IpcPlayVersion,
             {TextMember("version_id")
                  .Required()
                  .RefusedAs("version_id is needed")
                  .Doc("text, required, not empty", "the version"),
              TrackMember("track").RefusedAs("track must be \"A\", \"B\", 0 or 1").Doc(kTrackMemberRange, "the track")},
             {"requested", "track"},
             {"Plays a Version Board version on a track: track A shows its row (added when the playlist has none), "
              "track B its file. A version whose media is not here is asked of the pipeline with a \"media-request\" "
              "event, and \"requested\" is true.",
              R"j({"cmd":"play-version","version_id":"v1","track":"B"})j",
              R"j({"cmd":"play-version","requested":false,"status":"ok","track":"B"})j"},
             kReachesFiles},
            "version_id is needed"),
    };
}
