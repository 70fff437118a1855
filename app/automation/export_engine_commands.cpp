#include "app/automation/export_engine_commands.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/dispatch/command_dispatch.h"
#include "automation/automation_event_sender.h"
#include "app/loop/state/main_loop_state.h"
#include "automation/ipc_arguments.h"
#include "export/export_job_json.h"
#include "export/export_presets.h"
#include "export/export_queue.h"
#include "export/export_recipe_request.h"
#include "export/export_recipes.h"
#include "export/export_redaction.h"
#include "export/export_tasks.h"
#include "export/headless_export.h"
#include "export/export_source_resolution.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

// Texts that are not UTF-8 (a path from an old volume) show U+FFFD.
std::string Line(const json& answer) { return JsonText(answer); }

std::string Refusal(const std::vector<std::string>& reasons, const std::string& start_error) {
    json answer = {{"status", "error"}, {"cmd", "export"}, {"reason", reasons.empty() ? start_error : reasons.front()}};
    if (reasons.size() >= 2) answer["reasons"] = reasons;
    return Line(answer);
}

}  // namespace

std::string HandleExportEngineCommand(const json& request, const PlaylistManager* playlist, int32_t current_row) {
    ExportJob job;
    std::vector<std::string> reasons;
    if (const auto preset = request.find("preset"); preset != request.end() && preset->is_string()) {
        const std::string name = preset->get<std::string>();
        if (!FindExportPreset(name, LoadUserExportPresets(), job)) reasons.push_back("unknown preset '" + name + "'");
    }
    ExportJobFromJson(request, job, reasons);
    ReadExportIdentityKeys(request, job);
    const bool whole_playlist = JsonFlagIsTrue(request, "playlist");
    if (!reasons.empty()) return Refusal(reasons, "");
    std::string error;
    std::vector<ExportJob> jobs;
    if (whole_playlist) {
        if (!ExpandExportJobOverPlaylist(job, playlist, jobs, error)) return Refusal({}, error);
        if (!StartExportThread(jobs, error)) return Refusal({}, error);
    } else {
        if (!ResolveExportJobSource(job, playlist, current_row, error)) return Refusal({}, error);
        if (!StartExport(job, error)) return Refusal({}, error);
        jobs.push_back(job);
    }
    json answer = {{"status", "ok"},
                   {"cmd", "export"},
                   {"source", whole_playlist ? "(playlist)" : job.source},
                   {"jobs", jobs.size()},
                   {"output", job.output},
                   {"format", ExportFormatKey(job.format)},
                   {"color", ExportColorModeKey(job.color)}};
    if (IsMovieExportFormat(job.format)) answer["codec"] = ExportCodecKey(job.codec);
    return Line(answer);
}

namespace {

json RecipeList() {
    json recipes = json::array();
    for (const RecipeFile& file : LoadExportRecipes()) {
        recipes.push_back({{"name", file.name},
                           {"file", file.path},
                           {"source", file.recipe.source == kRecipeSourceClip ? "clip" : "playlist"},
                           {"start_from", file.recipe.start_from == kRecipeStartGradeAsShown ? "grade_as_shown" : "source"},
                           {"outputs", file.recipe.outputs.size()}});
    }
    return recipes;
}

}  // namespace

std::string HandleExportRecipeIpc(const json& request, const PlaylistManager* playlist, int32_t current_row) {
    const std::string action = JsonStringField(request, "action");
    json answer = {{"cmd", "export-recipe"}, {"action", action}};
    if (action == "list") {
        answer["status"] = "ok";
        answer["recipes"] = RecipeList();
        answer["recipes_dir"] = ExportRecipesFolder();
        return Line(answer);
    }
    if (action != "run") {
        answer["status"] = "error";
        answer["reason"] = "action: \"run\" or \"list\"";
        return Line(answer);
    }
    RecipeRunRequest run;
    std::string error;
    int32_t jobs = 0;
    const auto read_file = [](const std::string& path, json& value) { return ReadJsonFile(path, value); };
    bool ok = ReadRecipeRunRequest(request, LoadUserExportPresets(), FindSavedRecipe, read_file, run, error);
    if (ok && !run.clips_given) {
        const uint64_t count = playlist ? playlist->size() : 0;
        for (uint64_t row = 0; row < count; ++row) run.clips.push_back(static_cast<int32_t>(row));
    }
    ok = ok && QueueRecipeRun(run.recipe, run.clips, run.identity, playlist, current_row, jobs, error);
    if (!ok) {
        answer["status"] = "error";
        answer["reason"] = run.identity.recipient.empty() ? error : ScrubRecipient(error, run.identity.recipient);
        return Line(answer);
    }
    answer["status"] = "ok";
    answer["recipe"] = run.recipe.name;
    answer["clips"] = run.recipe.source == kRecipeSourceClip ? 1 : run.clips.size();
    answer["outputs"] = run.recipe.outputs.size();
    answer["jobs"] = jobs;
    return Line(answer);
}

std::string ExportStatusAnswer() {
    json answer = ExportStatusJson();
    answer["status"] = "ok";
    answer["cmd"] = "export-status";
    return Line(answer);
}

std::string ExportPresetsAnswer() {
    json builtin = json::array();
    for (const ExportPreset& preset : BuiltInExportPresets()) builtin.push_back(preset.name);
    json user = json::array();
    for (const ExportPreset& preset : LoadUserExportPresets()) user.push_back(preset.name);
    return Line({{"status", "ok"},
                 {"cmd", "export-presets"},
                 {"builtin", builtin},
                 {"user", user},
                 {"presets_dir", ExportPresetsFolder()}});
}

void RegisterExportEngineCommands(CommandTable& table) {
    RegisterCommand(table, "export", [](IpcRequest& request, MainLoopState&, PlayerServices& services, PlayerLoop&) {
        SetExportEventSink(AutomationEventSender(services.ipc));
        return HandleExportEngineCommand(request.Json(), services.playlist, CurrentRowIndex());
    });
    RegisterCommand(table, "export-status",
                    [](IpcRequest&, MainLoopState&, PlayerServices&, PlayerLoop&) { return ExportStatusAnswer(); });
    RegisterCommand(table, "export-cancel", [](IpcRequest&, MainLoopState&, PlayerServices&, PlayerLoop&) {
        RequestExportCancel();
        return std::string(R"({"status":"ok","cmd":"export-cancel"})");
    });
    RegisterCommand(table, "export-recipe", [](IpcRequest& request, MainLoopState&, PlayerServices& services, PlayerLoop&) {
        SetExportEventSink(AutomationEventSender(services.ipc));
        return HandleExportRecipeIpc(request.Json(), services.playlist, CurrentRowIndex());
    });
    RegisterCommand(table, "export-presets",
                    [](IpcRequest&, MainLoopState&, PlayerServices&, PlayerLoop&) { return ExportPresetsAnswer(); });
}
