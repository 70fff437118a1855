#include "export/export_source_resolution.h"

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <map>
#include <optional>
#include <system_error>

#include "export/output_names.h"
#include "export/source_reader.h"
#include "colour/builtin_colour_spaces.h"
#include "foundation/interface_helpers.h"
#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "model/decision_status.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"
#include "platform/folders.h"
#include "playlist/sequence_files.h"
#include "settings/preference_store.h"
#include "viewer/viewer_draw_cdl_refresh.h"
#include "colour/ocio_twins.h"
#include "viewer/viewer_cube_lut.h"
#include "viewer/viewer_draw_state.h"

namespace {

// The drawings as the viewer shows them: a stroke held for h frames lies on
// its own frame and the h - 1 after it, under the strokes drawn there.
std::map<int32_t, std::vector<Stroke>> DrawingsByShownFrame(
    const std::unordered_map<int32_t, FrameAnnotations>& annotations) {
    std::map<int32_t, const FrameAnnotations*> ordered;
    for (const auto& [frame, entry] : annotations) ordered.emplace(frame, &entry);
    std::map<int32_t, std::vector<Stroke>> shown;
    for (const auto& [frame, entry] : ordered) {
        for (const Stroke& stroke : entry->strokes) {
            for (int32_t k = 0; k < std::max(stroke.hold, 1); ++k) shown[frame + k].push_back(stroke);
        }
    }
    return shown;
}

std::string FirstLineOf(const std::string& text) { return text.substr(0, text.find('\n')); }

// The row's facts that an export of its media takes.
void TakeRow(const PlaylistItem& row, ExportJob& job) {
    if (job.color == kColorViewer || job.color == kColorClip) job.cc = row.grading;
    BurnInValues& values = job.burn_in_values;
    if (values.clip.empty()) values.clip = row.display_name.empty() ? ClipNameForOutput(row.path) : row.display_name;
    if (values.version.empty()) values.version = row.version_label;
    values.status = DecisionStatusLabel(row.status);
    values.notes = FirstLineOf(row.notes);
    if (job.annotations) job.drawings = DrawingsByShownFrame(row.annotations);
}

// The names of the spaces the grade reads and writes; an export of the
// source goes through no grade and names the default ones.
void TakeSpaceNames(ExportJob& job) {
    const GradingParams grade = job.color == kColorSource ? GradingParams{} : job.cc;
    const auto name = [](const std::vector<std::string>& names, int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                            : std::string();
    };
    BurnInValues& values = job.burn_in_values;
    if (values.input_space.empty()) values.input_space = name(BuiltinInputSpaceNames(), grade.input_space);
    if (values.display_space.empty()) values.display_space = name(DisplaySpaceNames(), grade.display_space);
}

// The CDL a graded export applies: for the view as shown, the one track A
// draws (a session's pilot may give it); else the row's own when it changes
// the picture. An export of the source or of a custom grade takes none.
void TakeCdl(const PlaylistItem& row, bool as_shown, ExportJob& job) {
    job.cdl_on = false;
    job.cdl = CdlValues{};
    if (job.color != kColorViewer && job.color != kColorClip) return;
    if (as_shown && job.color == kColorViewer) {
        UpdateViewerCdlState();
        const ViewerDrawState& viewer = MainViewerDrawState();
        job.cdl_on = viewer.cdl_a_on;
        if (job.cdl_on) job.cdl = viewer.cdl_a;
        return;
    }
    job.cdl_on = CdlValues::HasEffect(row.cdl);
    if (job.cdl_on) job.cdl = row.cdl->values;
}

// An export in the viewer's colours goes through what the viewer adds to the
// grade: the OpenColorIO view in force (the row's twin: its input space, the
// view's output and LUT), else the viewer's .cube LUT when it is on.
void TakeViewerLook(const PlaylistItem& row, ExportJob& job) {
    job.viewer_look = {};
    if (job.color != kColorViewer) return;
    job.viewer_look.twin = RowOcioTwin(row);
    if (!job.viewer_look.twin) job.viewer_look.view_lut = ShownViewLut();
}

// Where the Flash renderer is looked for, from the player's settings.
void TakePlayerPlaces(ExportJob& job) {
    job.flash_exporter_path = Preferences().ruffle_exporter_path;
    job.program_folder = ExecutableFolder();
}

// The number the player shows for the source's first frame: its row's
// numbering, else the source's own (a movie from the default start).
int32_t FirstShownNumber(const ExportJob& job, const PlaylistItem* row) {
    const int32_t default_start = Preferences().default_start_number;
    const RowFrameNumbering numbering =
        row ? RowFrameNumberingOfRow(*row, default_start)
            : RowFrameNumbering(-1, IsMovieSourcePath(job.source), job.source, default_start);
    return RowFrameNumbering::FirstFrameNumber(numbering);
}

void TakeFrameOffset(ExportJob& job, const PlaylistItem* row) {
    if (!job.frame_offset_given) job.frame_offset = FirstShownNumber(job, row);
}

// Burn-ins print the numbers the player shows, and the written files start
// at the shown number of the first frame exported.
void TakeNumbering(ExportJob& job, const PlaylistItem* row) {
    TakeFrameOffset(job, row);
    if (job.start_number_auto)
        job.start_number = static_cast<int32_t>(
            std::min<int64_t>(int64_t{FirstShownNumber(job, row)} + std::max(job.in, 0), INT32_MAX));
    if (job.burn_in_values.user.empty()) job.burn_in_values.user = LocalUserName();
    TakeSpaceNames(job);
}

bool MediaIsHere(const PlaylistItem& row) {
    std::error_code code;
    if (std::filesystem::is_regular_file(row.path, code)) return true;
    if (row.is_video) return false;
    for (const std::string& file : ListSequenceFiles(row.path)) {
        if (std::filesystem::is_regular_file(file, code)) return true;
    }
    return false;
}

}  // namespace

void TakeSourceBurnInFacts(ExportJob& job) {
    TakeFrameOffset(job, nullptr);
    if (job.burn_in_values.user.empty()) job.burn_in_values.user = LocalUserName();
    TakeSpaceNames(job);
}

bool ResolveExportJobSource(ExportJob& job, const PlaylistManager* playlist, int32_t current_row, std::string& error) {
    const uint64_t rows = playlist ? playlist->size() : 0;
    if (job.source.empty()) {
        if (current_row < 0 || static_cast<uint64_t>(current_row) >= rows) {
            error = "no clip on screen and no source given";
            return false;
        }
        const PlaylistItem row = playlist->CopyItemAt(static_cast<uint64_t>(current_row));
        job.source = row.path;
        TakeRow(row, job);
        TakeCdl(row, true, job);
        TakeViewerLook(row, job);
        TakeNumbering(job, &row);
    } else {
        // The row of a named source is found by the one path key of the player.
        const std::string key = NormalizePathKey(job.source);
        std::optional<PlaylistItem> found;
        for (uint64_t i = 0; i < rows && !found; ++i) {
            PlaylistItem row = playlist->CopyItemAt(i);
            if (NormalizePathKey(row.path) != key) continue;
            TakeRow(row, job);
            TakeCdl(row, static_cast<int64_t>(i) == current_row, job);
            TakeViewerLook(row, job);
            found = std::move(row);
        }
        TakeNumbering(job, found ? &*found : nullptr);
    }
    TakePlayerPlaces(job);
    return true;
}

bool ExpandExportJobOverPlaylist(const ExportJob& job, const PlaylistManager* playlist, std::vector<ExportJob>& jobs,
                                 std::string& error) {
    const uint64_t rows = playlist ? playlist->size() : 0;
    if (rows == 0) {
        error = "the playlist is empty";
        return false;
    }
    const bool names_clip = job.output.find("<clip>") != std::string::npos;
    if (IsMovieExportFormat(job.format) && !names_clip) {
        error = "a playlist movie export needs <clip> in the output name (dailies_<clip>.mov)";
        return false;
    }
    if (!IsMovieExportFormat(job.format) && HasFramePlaceholder(job.output) && !names_clip) {
        error = "a playlist sequence export needs <clip> in the pattern, or a folder as the output";
        return false;
    }
    jobs.clear();
    for (uint64_t i = 0; i < rows; ++i) {
        const PlaylistItem row = playlist->CopyItemAt(i);
        if (!MediaIsHere(row)) continue;
        ExportJob one = job;
        one.source = row.path;
        one.sources.clear();
        TakeRow(row, one);
        TakeCdl(row, false, one);
        TakeViewerLook(row, one);
        TakeNumbering(one, &row);
        TakePlayerPlaces(one);
        jobs.push_back(std::move(one));
    }
    if (jobs.empty()) {
        error = "no clip of the playlist has its media on this machine";
        return false;
    }
    return true;
}
