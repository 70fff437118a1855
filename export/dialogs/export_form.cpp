/*
 * Holds the rules between the Export window's form and the export queue. ExportRunBlocker says in
 * one sentence why the form cannot run yet, and QueueExportForm repeats the path and job checks on
 * the final jobs before adding them. Both work on copies of the form's job, so the resolved path
 * and source never flow back into the form. What the form remembers between presses of Export is
 * replace_named, the list of files the user was last asked about.
 */
#include "export/dialogs/export_form.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "export/export_checks.h"
#include "export/export_job_json.h"
#include "export/export_queue.h"
#include "export/export_run.h"
#include "export/export_source_resolution.h"
#include "export/output_names.h"
#include "export/video_encoders.h"
#include "foundation/text.h"
#include "platform/folders.h"
#include "playlist/playlist_manager.h"

namespace {

// The UTF-8 bytes of the dot with a space on each side. The space after the last escape also ends
// it: a hex digit placed there would be read as part of the escape.
constexpr const char* kMiddleDot = " \xC2\xB7 ";

// The words bring their own leading space: 1 gives "1 clip", 0 and 2 give "0 clips" and "2 clips".
std::string Plural(int32_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

}  // namespace

ExportForm NewExportForm() {
    ExportForm form;
    form.job = ExportJob{};
    form.job.format = kExportMov;
    form.job.codec = kCodecProresHq;
    form.job.color = kColorViewer;
    form.job.audio = kAudioPcm;
    form.job.in = -1;
    form.job.out = -1;
    // The edit buffer starts from the job's own text, so the two agree before anything is typed.
    CopyTextToBufferAtCharacter(form.job.watermark.text, form.watermark_text.data(), form.watermark_text.size());
    return form;
}

std::string ExportScopeClipLabel(const ExportForm& form) {
    // An empty source means the clip on screen.
    return form.job.source.empty() ? "Clip on screen" : "One clip";
}

std::string ExportScopePlaylistLabel(int32_t clip_count) {
    return "Whole playlist" + std::string(kMiddleDot) + Plural(clip_count, " clip", " clips");
}

std::string ExportButtonLabel(const ExportForm& form, int32_t clip_count) {
    return form.whole_playlist ? "Export " + Plural(clip_count, " clip", " clips") : "Export";
}

std::string SaveToPathProblem(const std::string& output) {
    // An empty result means no problem. "~name/a.mov" is not accepted as a home path, since only
    // "~" alone or "~/" counts.
    if (IsFullOutputPath(output) || output == "~" || output.starts_with("~/")) return "";
    return "Save to needs a full path, starting with / or ~/: " + output + " is relative.";
}

std::string SaveToPathInHome(const std::string& output, const std::string& home) {
    if (home.empty() || (output != "~" && !output.starts_with("~/"))) return output;
    // Drops the "~" and keeps the slash: "~/a.mov" with home "/home/u" becomes "/home/u/a.mov".
    // With an empty home the text comes back unchanged, which QueueExportForm then detects.
    return home + output.substr(1);
}

// Returns the first obstacle found, or an empty string when the form can run. The order goes from
// what to export, through where to save, to the settings, so the later checks can count on a path
// that is not empty.
std::string ExportRunBlocker(const ExportForm& form, int32_t clip_count, bool clip_on_screen,
                             const std::vector<std::string>* offered) {
    if (form.whole_playlist && clip_count <= 0) return "The playlist is empty.";
    if (!form.whole_playlist && form.job.source.empty() && !clip_on_screen)
        return "No clip on screen: open one, or export a clip from the playlist.";
    const std::string output = form.output_text.data();
    if (output.empty()) return kExportAskWhereToSave;
    if (const std::string problem = SaveToPathProblem(output); !problem.empty()) return problem;
    // Every clip of a playlist needs its own name, or each would overwrite the last.
    const bool names_clip = output.find("<clip>") != std::string::npos;
    if (form.whole_playlist && IsMovieExportFormat(form.job.format) && !names_clip)
        return "A playlist export needs <clip> in the file name, so that each clip gets its own file.";
    // An image sequence written to a folder passes without <clip>; the name is demanded only when
    // the path holds a frame placeholder.
    if (form.whole_playlist && !IsMovieExportFormat(form.job.format) && HasFramePlaceholder(output) && !names_clip)
        return "A playlist export needs <clip> in the pattern, or a folder, so that each clip gets its own files.";
    // The check runs on a copy with the typed path. A clip on screen has no source in the form, so
    // the copy gets a descriptive text there and the form's source stays empty.
    ExportJob job = form.job;
    job.output = output;
    if (job.source.empty()) job.source = "(on screen)";
    const std::vector<std::string> problems = CheckExportJob(job, false);
    if (problems.empty()) {
        const bool h26x = job.codec == kCodecH264 || job.codec == kCodecH265;
        // A null list means that the encoders are not known and blocks nothing; a list that is
        // present but empty means that none is offered.
        if (IsMovieExportFormat(job.format) && h26x && offered != nullptr && offered->empty())
            return EncoderAvailabilityMessage(job.codec, NormalizeChroma(job.chroma), {});
        return "";
    }
    std::string first = problems.front();
    // Shapes the message as a sentence: "no frames" becomes "No frames." The cast matters because
    // toupper is undefined for negative char values.
    if (!first.empty()) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    if (first.empty() || first.back() != '.') first += ".";
    return first;
}

void SettleExportPresetChoice(ExportForm& form, const ExportJob& before, const std::vector<ExportPreset>& presets,
                              int32_t clicked) {
    // An index outside the list, such as -1, means that no preset was clicked.
    if (clicked >= 0 && clicked < static_cast<int32_t>(presets.size())) {
        // Copied before the preset overwrites the job. Range, sources, output and watermark belong
        // to the current work and are put back; everything else comes from the preset.
        const ExportJob own = form.job;
        form.job = presets[static_cast<std::size_t>(clicked)].job;
        form.job.in = own.in;
        form.job.out = own.out;
        form.job.source = own.source;
        form.job.sources = own.sources;
        form.job.output = own.output;
        form.job.watermark = own.watermark;
        form.preset_index = clicked;
        return;
    }
    // Without a click, a choice is dropped as soon as the settings differ from those in "before".
    // Comparing the JSON forms limits this to what ExportJobSettingsJson writes.
    if (form.preset_index >= 0 && ExportJobSettingsJson(form.job) != ExportJobSettingsJson(before))
        form.preset_index = -1;
}

// front() needs a name that is not empty, so it is called only after the first test has accepted
// the name.
bool IsSavablePresetName(const std::string& name) { return IsUsablePresetName(name) && name.front() != '.'; }

bool SaveFormAsPreset(const std::string& name, const ExportJob& job, const std::string& folder, std::string& message) {
    if (!IsSavablePresetName(name)) {
        message = "Cannot save the preset " + name;
        return false;
    }
    if (!SaveExportPreset(name, job, folder)) {
        message = "Cannot save the preset " + name;
        return false;
    }
    message = "Preset saved: " + name;
    return true;
}

namespace {

// A file already at an output is replaced only on the user's word: the first
// press names it and starts nothing, a second press with the same outputs
// goes ahead. Save to outlives the clip, so the next clip's export would
// otherwise write over the one just delivered.
bool ReplacingIsAgreed(ExportForm& form, const std::vector<ExportJob>& jobs, std::string& error) {
    std::vector<std::string> existing;
    std::string named;
    for (const ExportJob& one : jobs) {
        const std::string path = ExportFirstOutputPath(one);
        std::error_code code;
        // The overload with an error code returns false on a failed lookup instead of throwing.
        if (!std::filesystem::exists(path, code)) continue;
        existing.push_back(path);
        named += path + '\n';
    }
    // The first press stores "/a/x.mov\n" and refuses; the second builds the same text and passes.
    // If the set of existing files changes in between, the texts differ and the question is asked
    // again.
    const bool agreed = existing.empty() || named == form.replace_named;
    // Cleared once agreed, so one consent covers one export and the next has to ask anew.
    form.replace_named = agreed ? "" : named;
    if (agreed) return true;
    const std::string others =
        existing.size() > 1 ? " and " + std::to_string(existing.size() - 1) + " more already exist" : " already exists";
    // The file's name alone: the footer's line is short, and Save to shows the folder.
    error = ExportFileName(existing.front()) + others + ": press Export again to replace " +
            (existing.size() > 1 ? "them." : "it.");
    return false;
}

}  // namespace

bool QueueExportForm(ExportForm& form, const std::string& preset_label, const PlaylistManager* playlist,
                     int32_t current_row, int32_t& queued, std::string& error) {
    ExportJob job = form.job;
    job.output = SaveToPathInHome(form.output_text.data(), UserHomeFolder({}));
    // With no home folder a "~" path is still unexpanded here. SaveToPathProblem accepts that form
    // and returns nothing, so the second message fills the gap.
    if (!IsFullOutputPath(job.output)) {
        error = SaveToPathProblem(job.output);
        if (error.empty()) error = "Save to names the home folder, and this user has none.";
        return false;
    }
    std::vector<ExportJob> jobs;
    if (form.whole_playlist) {
        // A source chosen earlier for one clip must not carry over into the jobs made for the
        // whole playlist.
        job.source.clear();
        if (!ExpandExportJobOverPlaylist(job, playlist, jobs, error)) return false;
    } else {
        // The number the window showed, not the first number of the files.
        if (form.start_number_from_clip && job.source.empty()) job.start_number_auto = false;
        if (!ResolveExportJobSource(job, playlist, current_row, error)) return false;
        jobs.push_back(job);
    }
    // Every job is checked before the first is queued, so one bad clip leaves the queue untouched.
    for (const ExportJob& one : jobs) {
        const std::vector<std::string> problems = CheckExportJob(one, true);
        if (!problems.empty()) {
            error = problems.front();
            return false;
        }
    }
    // Asked last, so a press that fails a check neither records the file names nor uses up an
    // earlier consent.
    if (!ReplacingIsAgreed(form, jobs, error)) return false;
    // One label for each job, all the same, to match the two lists passed on. The queued count is
    // set only on success.
    std::vector<std::string> labels(jobs.size(), preset_label);
    AppendExportTasks(jobs, labels);
    queued = static_cast<int32_t>(jobs.size());
    return true;
}
