#include "app/automation/export_engine_commands.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/command_dispatch.h"
#include "app/loop/frame_change_events.h"
#include "app/loop/main_loop_state.h"
#include "export/export_job_json.h"
#include "export/export_presets.h"
#include "export/export_queue.h"
#include "export/export_source_resolution.h"
#include "playback/playlist_access.h"

using nlohmann::json;

namespace {

// Texts that are not UTF-8 (a path from an old volume) show U+FFFD.
std::string Line(const json& answer) { return answer.dump(-1, ' ', false, json::error_handler_t::replace); }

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
    ExportJobIdentityFromJson(request, job);
    const auto whole = request.find("playlist");
    const bool whole_playlist = whole != request.end() && whole->is_boolean() && whole->get<bool>();
    if (!reasons.empty()) return Refusal(reasons, "");
    std::string error;
    std::vector<ExportJob> jobs;
    if (whole_playlist) {
        if (!ExpandExportJobOverPlaylist(job, playlist, jobs, error)) return Refusal({}, error);
    } else {
        if (!ResolveExportJobSource(job, playlist, current_row, error)) return Refusal({}, error);
        jobs.push_back(job);
    }
    if (!StartExportThread(jobs, error)) return Refusal({}, error);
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
    RegisterCommand(table, "export", [](IpcRequest& request, MainLoopState&, PlayerServices& services, CommandHooks&) {
        SetExportEventSink(AutomationEventSender(services.ipc));
        return HandleExportEngineCommand(request.Json(), services.playlist, CurrentRowIndex());
    });
    RegisterCommand(table, "export-status",
                    [](IpcRequest&, MainLoopState&, PlayerServices&, CommandHooks&) { return ExportStatusAnswer(); });
    RegisterCommand(table, "export-cancel", [](IpcRequest&, MainLoopState&, PlayerServices&, CommandHooks&) {
        RequestExportCancel();
        return std::string(R"({"status":"ok","cmd":"export-cancel"})");
    });
    RegisterCommand(table, "export-presets",
                    [](IpcRequest&, MainLoopState&, PlayerServices&, CommandHooks&) { return ExportPresetsAnswer(); });
}
