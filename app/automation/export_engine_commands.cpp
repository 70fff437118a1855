/*
 * Connects the automation commands for exports to the export engine. The table at the end binds
 * each command name to a small wrapper, and the wrappers that can start work first set the event
 * sink, then pass the request, the playlist and the current row to a handler. The handler for
 * "export" builds a job from preset and request, and starts it or expands it over the playlist;
 * the one for "export-recipe" resolves a recipe and queues its run. Both report the start and not
 * the result, which comes later through the status and the events.
 */
#include "app/automation/export_engine_commands.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/commands/command_readers.h"
#include "automation/automation_event_sender.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/ipc_arguments.h"
#include "export/export_job_json.h"
#include "export/export_presets.h"
#include "export/export_queue.h"
#include "export/export_recipe_request.h"
#include "export/export_recipes.h"
#include "export/export_redaction.h"
#include "export/export_tasks.h"
#include "export/headless_export.h"
#include "export/output_names.h"
#include "export/export_source_resolution.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "foundation/command_answer.h"

using nlohmann::json;

namespace {

// The first reason becomes the answer's reason, and the full list is added only when there are two
// or more. Reasons "a" and "b" give reason "a" and "reasons" with both. With no reasons at all the
// text is start_error, which is how a job that reads well but cannot start is refused.
std::string Refusal(const std::vector<std::string>& reasons, const std::string& start_error) {
    json extra = json::object();
    if (reasons.size() >= 2) extra["reasons"] = reasons;
    return CommandRefusal("export", reasons.empty() ? start_error : reasons.front(), extra);
}

}  // namespace

std::string HandleExportEngineCommand(const json& request, const CommandArgs& args, const PlaylistManager* playlist,
                                      int32_t current_row) {
    ExportJob job;
    std::vector<std::string> reasons;
    // The preset has to be applied first, because the request is then read into the same job and
    // its members change what the preset set. An unknown preset does not return at once, so that
    // one answer can name it together with the faults found in the other members.
    if (const std::optional<std::string> preset = args.Text("preset")) {
        if (!FindExportPreset(*preset, LoadUserExportPresets(), job))
            reasons.push_back("unknown preset '" + *preset + "'");
    }
    ExportJobFromJson(request, job, reasons);
    ReadExportIdentityKeys(request, job);
    // Checked once preset and request have both been read, on the output the job ends up with. A
    // non-empty text is the refusal itself.
    if (std::string relative = FullOutputPathRefusal("output", job.output); !relative.empty())
        reasons.push_back(std::move(relative));
    const bool whole_playlist = args.Flag("playlist").value_or(false);
    // Nothing has been started up to here, so a request with any unreadable member leaves the
    // engine as it was.
    if (!reasons.empty()) return Refusal(reasons, "");
    std::string error;
    std::vector<ExportJob> jobs;
    // A playlist run turns the one job into a list and hands it over in a single start. If the
    // expansion fails, no clip is exported.
    if (whole_playlist) {
        if (!ExpandExportJobOverPlaylist(job, playlist, jobs, error)) return Refusal({}, error);
        if (!StartExportThread(jobs, error)) return Refusal({}, error);
    } else {
        // The source is settled before the start, and the answer below reads it from the same job.
        if (!ResolveExportJobSource(job, playlist, current_row, error)) return Refusal({}, error);
        if (!StartExport(job, error)) return Refusal({}, error);
        // Only for the count in the answer, since the job has already been started: a single
        // export reports "jobs" 1.
        jobs.push_back(job);
    }
    // Describes the job as requested. For a playlist, "jobs" is the number it was expanded to,
    // while "output" is still the requested pattern or folder and not the file of any one clip.
    json answer = {{"source", whole_playlist ? "(playlist)" : job.source},
                   {"jobs", jobs.size()},
                   {"output", job.output},
                   {"format", ExportFormatKey(job.format)},
                   {"color", ExportColorModeKey(job.color)}};
    // An image sequence has no codec to report, which is why the command table lists this member
    // as "codec?".
    if (IsMovieExportFormat(job.format)) answer["codec"] = ExportCodecKey(job.codec);
    return CommandOk("export", answer);
}

namespace {

// The texts for "source" and "start_from" are two-way choices: a value other than the one tested
// is listed as "playlist" or "source". A third kind added to either would need its own case here.
json RecipeList() {
    json recipes = json::array();
    for (const RecipeFile& file : LoadExportRecipes()) {
        recipes.push_back(
            {{"name", file.name},
             {"file", file.path},
             {"source", file.recipe.source == kRecipeSourceClip ? "clip" : "playlist"},
             {"start_from", file.recipe.start_from == kRecipeStartGradeAsShown ? "grade_as_shown" : "source"},
             {"outputs", file.recipe.outputs.size()}});
    }
    return recipes;
}

// The run's members as the entry checked them; "clips" holds row numbers.
RecipeRunMembers RecipeRunMembersOf(const CommandArgs& args) {
    // The name, file and recipe are passed on as given or absent; choosing between them is left to
    // ReadRecipeRunRequest.
    RecipeRunMembers members;
    members.name = args.Text("name");
    members.file = args.Text("file");
    members.recipe = args.Object("recipe");
    if (const json* clips = args.Array("clips")) {
        // Engages the optional even for an empty array, so that "clips": [] stays distinct from no
        // "clips" at all.
        members.clips.emplace();
        // The cast loses nothing, because the command table admits only whole numbers from 0 to
        // INT32_MAX for this member. Widening that range would need a check here.
        for (const json& row : *clips) members.clips->push_back(static_cast<int32_t>(row.get<int64_t>()));
    }
    // For these three an absent member and an empty text come to the same.
    members.recipient = args.Text("recipient").value_or("");
    members.session = args.Text("session").value_or("");
    members.studio = args.Text("studio").value_or("");
    return members;
}

}  // namespace

std::string HandleExportRecipeIpc(const CommandArgs& args, const PlaylistManager* playlist, int32_t current_row) {
    // A missing action becomes an empty text and so falls into the refusal for anything but "run"
    // and "list". The refusals carry the action asked for, through `named`.
    const std::string action = args.Text("action").value_or("");
    constexpr const char* kRecipeCommand = "export-recipe";
    const json named = {{"action", action}};
    if (action == "list")
        return CommandOk(kRecipeCommand,
                         {{"action", action}, {"recipes", RecipeList()}, {"recipes_dir", ExportRecipesFolder()}});
    if (action != "run") return CommandRefusal(kRecipeCommand, "action: \"run\" or \"list\"", named);
    RecipeRunRequest run;
    std::string error;
    int32_t jobs = 0;
    // Handed to ReadRecipeRunRequest together with FindSavedRecipe and the user's presets, so that
    // it gets a recipe from whichever place the members name.
    const auto read_file = [](const std::string& path, json& value) { return ReadJsonFile(path, value); };
    bool ok =
        ReadRecipeRunRequest(RecipeRunMembersOf(args), LoadUserExportPresets(), FindSavedRecipe, read_file, run, error);
    // Without "clips" the run covers each row, so a playlist of three gives 0, 1 and 2; a null
    // playlist counts as having none. The test is on clips_given and not on an empty list, so a
    // list given as empty is not widened to the whole playlist.
    if (ok && !run.clips_given) {
        const uint64_t count = playlist ? playlist->size() : 0;
        for (uint64_t row = 0; row < count; ++row) run.clips.push_back(static_cast<int32_t>(row));
    }
    // Skipped when the request could not be read, which keeps that first error for the refusal.
    ok = ok && QueueRecipeRun(run.recipe, run.clips, run.identity, playlist, current_row, jobs, error);
    // The error text can quote names built from the recipient, so it goes through ScrubRecipient
    // whenever the run has one.
    if (!ok)
        return CommandRefusal(kRecipeCommand,
                              run.identity.recipient.empty() ? error : ScrubRecipient(error, run.identity.recipient),
                              named);
    // A recipe that exports the clip on screen reports one clip whatever the list holds: with no
    // "clips" given and 12 rows, the list has 12 entries and the answer still says 1. "jobs" is
    // the number QueueRecipeRun filled in.
    return CommandOk(kRecipeCommand, {{"action", action},
                                      {"recipe", run.recipe.name},
                                      {"clips", run.recipe.source == kRecipeSourceClip ? 1 : run.clips.size()},
                                      {"outputs", run.recipe.outputs.size()},
                                      {"jobs", jobs}});
}

std::string ExportStatusAnswer() { return CommandOk("export-status", ExportStatusJson()); }

// Gives names only, in two lists, so a user preset that shares a name with a built-in one appears
// in both.
std::string ExportPresetsAnswer() {
    json builtin = json::array();
    for (const ExportPreset& preset : BuiltInExportPresets()) builtin.push_back(preset.name);
    json user = json::array();
    for (const ExportPreset& preset : LoadUserExportPresets()) user.push_back(preset.name);
    return CommandOk("export-presets", {{"builtin", builtin}, {"user", user}, {"presets_dir", ExportPresetsFolder()}});
}

namespace {

std::string ExportCommand(IpcRequest& request, const CommandContext& context) {
    // Has to come before the start: the export runs on its own thread and may raise events as soon
    // as it begins. Setting the sink on each command ties the events to the server that is present
    // now.
    SetExportEventSink(AutomationEventSender(context.services.ipc));
    return HandleExportEngineCommand(request.Json(), request.Args(), context.services.playlist, CurrentRowIndex());
}

std::string ExportStatusCommand(IpcRequest&, const CommandContext&) { return ExportStatusAnswer(); }

// Returns without waiting for the export to stop; "export-status" shows when it has. The answer
// puts "status" before "cmd", as the table's example shows.
std::string ExportCancelCommand(IpcRequest&, const CommandContext&) {
    RequestExportCancel();
    return StatusFirstOk("export-cancel");
}

std::string ExportRecipeCommand(IpcRequest& request, const CommandContext& context) {
    // Set before the run is queued, for the same reason as in ExportCommand.
    SetExportEventSink(AutomationEventSender(context.services.ipc));
    return HandleExportRecipeIpc(request.Args(), context.services.playlist, CurrentRowIndex());
}

std::string ExportPresetsCommand(IpcRequest&, const CommandContext&) { return ExportPresetsAnswer(); }

}  // namespace

namespace {

// The refusals of the action and of the members read for it name the
// action asked for, as the handler's own do.
json ActionOfRecipeRequest(const json& request, const std::string& member, const CommandContext&) {
    // An empty member name also gets the action. A bad "clips" in a run is refused with "action":
    // "run", while a bad "session" adds nothing.
    if (!member.empty() && member != "action" && member != "recipe" && member != "clips") return json::object();
    return {{"action", JsonStringField(request, "action")}};
}

}  // namespace

// Each entry gives the name, the function, the members checked before it runs, the answer's
// members, and the help text with an example request and answer. A "?" marks a member that is not
// in each answer. These texts are not derived from the handlers: a new member in an answer has to
// be added here too, and a new format or codec goes into both the RefusedAs and the Doc text. The
// refusal for "action" repeats the one in HandleExportRecipeIpc, so the two should change
// together.
std::vector<CommandEntry> ExportEngineCommands() {
    return {
        Changing(
            {"export",
             ExportCommand,
             {TextMember("source").Doc("text; default the clip on screen", "the media to export"),
              FlagMember("playlist")
                  .Doc("true or false; default false",
                       "one job for each clip of the playlist; the output then names <clip> "
                       "(dailies_<clip>.mov) or is a folder"),
              TextMember("output").Doc("text, required; a full path, from /",
                                       "a file for a movie, a pattern (shot.####.exr) or a folder for a sequence"),
              TextMember("format")
                  .RefusedAs("format: exr, dpx, tiff, jpg, png, kvbx, mov or mp4")
                  .Doc("\"exr\", \"dpx\", \"tiff\", \"jpg\", \"png\", \"kvbx\", \"mov\" or "
                       "\"mp4\"; default from the output's extension",
                       "the kind of output"),
              TextMember("codec")
                  .RefusedAs("codec: prores_proxy, prores_lt, prores_422, prores_hq, prores_4444, dnxhr_lb, dnxhr_sq, "
                             "dnxhr_hq, dnxhr_hqx, dnxhr_444, h264, h265 or mjpeg")
                  .Doc("\"prores_proxy\", \"prores_lt\", \"prores_422\", \"prores_hq\", "
                       "\"prores_4444\", \"dnxhr_lb\", \"dnxhr_sq\", \"dnxhr_hq\", \"dnxhr_hqx\", "
                       "\"dnxhr_444\", \"h264\", \"h265\" or \"mjpeg\"; default prores_hq",
                       "a movie's codec"),
              TextMember("color")
                  .RefusedAs("color: source, viewer, clip or custom")
                  .Doc("\"source\", \"viewer\", \"clip\" or \"custom\"; default source",
                       "the colours: as filed, as the viewer shows them, the clip's saved grade, "
                       "or the job's own"),
              NumberMember("in").Doc("number, a whole one; default the first frame", "the first frame to export"),
              NumberMember("out").Doc("number, a whole one not before \"in\"; default the last frame",
                                      "the last frame to export"),
              NumberMember("step").Doc("number, a whole one at least 1; default 1", "every how many frames"),
              NumberMember("padding").Doc("number, a whole one 1 to 10; default 4",
                                          "digits of a sequence's frame numbers"),
              TextMember("audio")
                  .RefusedAs("audio: none, pcm or aac")
                  .Doc("\"none\", \"pcm\" or \"aac\"; default pcm", "a movie's sound"),
              TextMember("preset").Doc("text, optional", "a built-in or user preset the other members then change"),
              FlagMember("annotations").Doc("true or false", "draws the drawings on the frames")},
             {"color", "format", "jobs", "output", "source", "codec?"},
             {"Exports a clip, or each clip of the playlist, as a movie or an image sequence in the background; "
              "\"export-status\" follows it and an \"export-done\" event ends it. A member it cannot read is refused "
              "with its reason (several in \"reasons\"), and so is a job that cannot start: \"no clip on screen and no "
              "source given\", \"no output: ...\", \"an export is already running\" and others. Further members "
              "(grade, burn-in, watermark, spaces, layers, encoder settings) are read as the export dialog's job file "
              "has them.",
              R"j({"cmd":"export","output":"/out/sh010.mov","codec":"prores_hq"})j",
              R"j({"cmd":"export","codec":"prores_hq","color":"source","format":"mov","jobs":1,"output":"/out/sh010.mov","source":"/shots/sh010.mov","status":"ok"})j"},
             kReachesFiles},
            "writes frames or a movie to disk"),
        {"export-status",
         ExportStatusCommand,
         {},
         {"format", "frames_done", "frames_total", "jobs_done", "jobs_total", "output", "queue", "source", "state",
          "encoder?", "encoder_options?", "error?", "frames_written?", "height?", "ok?", "outputs?", "seconds?",
          "warnings?", "width?"},
         {"The export in progress or the last one: \"state\" is \"idle\", \"running\", \"done\", \"cancelled\" or "
          "\"failed\", with frames and jobs done and in all, and the output, source and format of the current job.",
          R"j({"cmd":"export-status"})j",
          R"j({"cmd":"export-status","format":"mov","frames_done":0,"frames_total":48,"jobs_done":0,"jobs_total":1,"output":"/out/sh010.mov","queue":[],"source":"/shots/sh010.mov","state":"running","status":"ok"})j"},
         kAloneOnlyReads},
        {"export-cancel",
         ExportCancelCommand,
         {},
         {},
         {"Asks the export in progress to stop; answered at once, running or not.", R"j({"cmd":"export-cancel"})j",
          R"j({"status":"ok","cmd":"export-cancel"})j"}},
        WithRefusalMembers(
            Changing(
                {"export-recipe",
                 ExportRecipeCommand,
                 {TextMember("action")
                      .RefusedAs("action: \"run\" or \"list\"")
                      .Doc("\"list\" or \"run\", required", "what to do"),
                  TextMember("name").Doc("text; for \"run\", one of the three", "a saved recipe"),
                  TextMember("file").Doc("text; for \"run\", one of the three", "a recipe file"),
                  ObjectMember("recipe").Doc("object; for \"run\", one of the three", "the recipe itself"),
                  ArrayMember("clips", WholeMember("clip", 0, INT32_MAX))
                      .RefusedAs("clips: an array of playlist indices (0-based)")
                      .Doc("array of row indices; default every row", "the rows"),
                  TextMember("recipient")
                      .Doc("text; optional",
                           "who the export is for: the watermark's {recipient} and the file "
                           "names' <recipient>"),
                  TextMember("session").Doc("text; optional", "the session's name, likewise"),
                  TextMember("studio").Doc("text; optional", "the studio's name, likewise")},
                 {"action", "recipes", "recipes_dir"},
                 {"Lists the saved export recipes, or runs one on the playlist's rows; an \"export-done\" event "
                  "follows "
                  "each run.",
                  R"j({"cmd":"export-recipe","action":"list"})j",
                  R"j({"action":"list","cmd":"export-recipe","recipes":[],"recipes_dir":"/home/dana/.config/DovraneReview/export_recipes","status":"ok"})j"},
                 kReachesFiles},
                "queues a recipe's exports, which write files"),
            {"action?"}, ActionOfRecipeRequest),
        {"export-presets",
         ExportPresetsCommand,
         {},
         {"builtin", "presets_dir", "user"},
         {"The names of the built-in and the user's export presets and the user's presets folder.",
          R"j({"cmd":"export-presets"})j",
          R"j({"builtin":["plates_exr_half_zip","plates_exr_float_piz","dpx_10bit","kvbx_review","kvbx_lossless","tiff_16bit_viewer","jpg_review","dailies_prores_lt","master_prores_hq","master_prores_4444","master_dnxhr_444","dailies_dnxhr_sq","client_h264","client_h265"],"cmd":"export-presets","presets_dir":"/home/dana/.config/DovraneReview/export_presets","status":"ok","user":[]})j"}},
    };
}
