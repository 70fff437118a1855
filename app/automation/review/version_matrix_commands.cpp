/*
 * Gives automation clients two commands over the process's version matrix: one reads it out as
 * JSON with the naming regex, the other merges a sequence's shots into it. Both hold the matrix
 * mutex while they touch the matrix. A merge goes from a check of the whole request, through
 * MergeShot for each shot, to a raised generation and a pruning of pending media requests. Skipped
 * paths gather in one list on the way and decide the form of the answer. The merge reaches the
 * playlist only through the callbacks that MatrixPlaylistHooksFor builds.
 */
#include "app/automation/review/version_matrix_commands.h"

#include <mutex>
#include <optional>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "app/commands/command_readers.h"
#include "app/shared_state/main_loop_state.h"
#include "model/tracking_metadata_json.h"
#include "playlist/playlist_manager.h"
#include "playlist/add_media_rows.h"
#include "playlist/add_media_rows_find.h"
#include "versions/build_matrix_request.h"
#include "versions/department_merge.h"
#include "versions/naming_rules.h"
#include "versions/pending_version_requests.h"
#include "versions/version_matrix.h"
#include "versions/version_matrix_json.h"
#include "foundation/command_answer.h"
#include "app/commands/command_dispatch.h"

namespace {

using nlohmann::json;

std::string GetMatrix(IpcRequest&, const CommandContext&) {
    json answer;
    {
        // The inner block ends the lock before the answer is turned into text, so a large matrix
        // is not held during that step.
        std::lock_guard lock(VersionMatrixMutex());
        answer["sequences"] = VersionMatrixSequencesJson(TheVersionMatrix(), ThePendingMediaRequests());
        answer["naming_regex"] = TheNamingRules().regex;
    }
    return CommandOk("get-matrix", answer);
}

// The request's types were checked before: nothing here throws part-way.
void MergeShot(const std::string& sequence, const json& shot, const MatrixPlaylistHooks& playlist,
               std::vector<SkippedVersionPath>& skipped) {
    // Shots without a name share one key: two of them in a request would merge into the same
    // "UnknownShot".
    const std::string name = shot.value("name", std::string("UnknownShot"));
    VersionMatrix& matrix = TheVersionMatrix();
    // An absent "id" keeps the one stored before. The subscripts create the sequence and the shot
    // when they are new, so a shot with neither "id" nor "departments" adds nothing.
    if (shot.contains("id")) matrix.sequences[sequence].shots[name].id = shot.at("id").get<std::string>();
    const auto departments = shot.find("departments");
    if (departments == shot.end()) return;
    for (const auto& [department, versions] : departments->items())
        MatrixTakeDepartmentVersions(matrix, sequence, name, department, versions, playlist, VersionMatrixGeneration(),
                                     &skipped);
}

std::string BuildMatrixAnswer(const std::vector<SkippedVersionPath>& skipped) {
    // The plain answer has always put "status" first; one with skipped paths is sorted.
    if (skipped.empty()) return StatusFirstOk("build-matrix");
    // Reached only with at least one skipped path, so a client finds "skipped" either absent or
    // filled, not empty.
    json paths = json::array();
    for (const SkippedVersionPath& version : skipped)
        paths.push_back({{"path", version.path}, {"reason", version.reason}});
    return CommandOk("build-matrix", {{"skipped", std::move(paths)}});
}

// The entry checked the members' kinds; the shots inside are checked whole
// before any is merged.
std::string BuildMatrix(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& args = request.Args();
    const json* shots = args.Value("shots");
    // Taken before the check and kept through the merge, so the version count the check relies on
    // still holds when shots are added. Playlist hooks called by the merge lock RowMutex while
    // this mutex is held; code that needs both must take them in this order.
    std::lock_guard lock(VersionMatrixMutex());
    VersionMatrix& matrix = TheVersionMatrix();
    const json asked = shots != nullptr ? json{{"shots", *shots}} : json::object();
    if (const std::string problem = BuildMatrixRequestProblem(asked, CountMatrixVersions(matrix)); !problem.empty()) {
        // Nothing has been merged yet, so a refused request leaves the matrix as it was.
        request.Fail(problem);
        return {};
    }
    // The dereference relies on the entry declaring "sequence" as a required text; if that
    // changes, this line needs a check of its own.
    const std::string sequence = *args.Text("sequence");
    std::vector<SkippedVersionPath> skipped;
    // An "id" alone is enough to create the sequence. A request with only "sequence" creates
    // nothing, yet still raises the generation below.
    if (const std::optional<std::string> id = args.Text("id")) matrix.sequences[sequence].id = *id;
    if (shots != nullptr) {
        const MatrixPlaylistHooks playlist = MatrixPlaylistHooksFor(context.services);
        for (const json& shot : *shots) MergeShot(sequence, shot, playlist, skipped);
    }
    VersionMatrixGeneration().fetch_add(1);
    // Comes after the merge, so pending requests are compared with the matrix that includes the
    // new versions.
    ThePendingMediaRequests().PruneMissing(matrix);
    return BuildMatrixAnswer(skipped);
}

}  // namespace

// The callbacks keep the raw playlist pointer and must not outlive the playlist. Only row_count
// allows for a null one, answering 0; the row callbacks dereference it, so a caller asks for the
// count first and passes rows from 0 to count - 1.
MatrixPlaylistHooks MatrixPlaylistHooksFor(PlayerServices& services) {
    PlaylistManager* rows = services.playlist;
    MatrixPlaylistHooks playlist;
    playlist.row_count = [rows] { return rows != nullptr ? static_cast<int32_t>(rows->size()) : 0; };
    // Returns the path by value: the copy is made under RowMutex and stays usable after the lock
    // is gone.
    playlist.row_path = [rows](int32_t row) {
        std::lock_guard lock(rows->RowMutex);
        return rows->at(static_cast<uint64_t>(row)).path;
    };
    playlist.add_path = [](const std::string& path) { AddMediaProbedInBackground(path); };
    playlist.row_has_tracking = [rows](int32_t row) {
        std::lock_guard lock(rows->RowMutex);
        return TrackingHasAny(rows->at(static_cast<uint64_t>(row)).x_tracking);
    };
    playlist.set_row_tracking = [rows](int32_t row, const TrackingMetadata& tracking) {
        std::lock_guard lock(rows->RowMutex);
        rows->at(static_cast<uint64_t>(row)).x_tracking = tracking;
    };
    playlist.copy_row = [rows](int32_t row) { return rows->CopyItemAt(static_cast<uint64_t>(row)); };
    playlist.refusal = MediaPathRefusalText;
    return playlist;
}

std::vector<CommandEntry> VersionMatrixCommands() {
    // The example answer needs the j delimiter, because the regex in it ends with a bracket and a
    // quote, which would close a plain raw string.
    return {
        {"get-matrix",
         GetMatrix,
         {},
         {"naming_regex", "sequences"},
         {"The Version Board: its sequences, shots, departments and versions, and the naming rule.",
          R"j({"cmd":"get-matrix"})j",
          R"j({"cmd":"get-matrix","naming_regex":"^([A-Za-z0-9]+)_([A-Za-z0-9]+)_([A-Za-z]+)_v([0-9]+)","sequences":{"SQ010":{"id":"","shots":{"sh010":{"departments":{"comp":{"active_version":0,"id":"","versions":[{"available":true,"id":"v1","name":"v01","path":"/shots/sh010_v001.mov","requested":false,"status":0}]}},"id":""}}}},"status":"ok"})j"},
         kAloneOnlyReads},
        {"build-matrix",
         BuildMatrix,
         {TextMember("sequence")
              .Required()
              .RefusedAs("build-matrix failed: \"sequence\" is not a text")
              .Doc("text, required", "the sequence"),
          TextMember("id")
              .RefusedAs("build-matrix failed: \"id\" is not a text")
              .Doc("text; optional", "the pipeline's id of the sequence"),
          ArrayMember("shots")
              .RefusedAs("build-matrix failed: \"shots\" is not an array")
              .Doc("array, optional",
                   "each {\"name\", \"id\", \"departments\": {department: [versions]}}, a version "
                   "holding \"name\", \"path\", "
                   "\"version_id\" and its tracking data")},
         {"skipped?"},
         {"Adds a sequence's shots and their versions to the Version Board, as a pipeline tool sends them; a "
          "version whose file cannot be a row is listed in \"skipped\" with the reason.",
          R"j({"cmd":"build-matrix","sequence":"SQ010","shots":[{"name":"sh010","departments":{"comp":[{"name":"v001","path":"/shots/sh010_v001.mov","version_id":"v1"}]}}]})j",
          R"j({"status":"ok","cmd":"build-matrix"})j"},
         kReachesFiles},
    };
}
